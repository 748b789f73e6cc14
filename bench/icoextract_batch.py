#!/usr/bin/python3
"""icoextract's in-process export of groups 0..99: the module is parsed once, then each group written."""
import os
import sys
import time

from icoextract import IconExtractor

source, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
start = time.perf_counter()
extractor = IconExtractor(source)
groups = len(extractor.list_group_icons())
for n in range(min(groups, 100)):
    extractor.export_icon(os.path.join(out, f'{n + 1}.ico'), num=n)
print(f'{(time.perf_counter() - start) * 1000:.1f}')
