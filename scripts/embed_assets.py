#!/usr/bin/env python3
"""Writes a C++ source that holds the skin-engine library and the skins as byte blocks.
   embed_assets.py OUT.cpp ENGINE.dll SKIN1 ... SKIN33"""
import sys

out, engine, skins = sys.argv[1], sys.argv[2], sys.argv[3:]


def array(name, path):
    data = open(path, 'rb').read()
    rows = [', '.join(str(b) for b in data[i:i + 24]) for i in range(0, len(data), 24)]
    body = ',\n  '.join(rows) if rows else '0'
    return f'const unsigned char {name}[] = {{\n  {body}\n}};\nconst size_t {name}Size = {len(data)};\n'


parts = ['// Generated at build time from the built skin-engine library and the compiled skins.\n',
         '#include "embedded_assets.h"\n\nnamespace {\n']
parts.append(array('kEngine', engine))
for i, skin in enumerate(skins, 1):
    parts.append(array(f'kSkin{i}', skin))
parts.append('}  // namespace\n\n')
parts.append('const ByteBlock SkinEngineImage = {kEngine, kEngineSize};\n')
parts.append(f'const ByteBlock SkinTable[{len(skins)}] = {{\n')
parts.append(''.join(f'  {{kSkin{i}, kSkin{i}Size}},\n' for i in range(1, len(skins) + 1)))
parts.append('};\n')
open(out, 'w').write(''.join(parts))
