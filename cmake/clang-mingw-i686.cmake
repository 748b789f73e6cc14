# Builds the 32-bit Windows program and the skin library a second time, with clang instead of GCC, against the
# same MinGW-w64 headers, C++ library and import libraries. A build only: the tests run on the GCC build, and
# the interface texts of this one are UTF-8 (see GbkTexts.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# GCC's own C++ headers and runtime libraries for this target; clang brings none for MinGW.
set(gcc_dir /usr/lib/gcc/i686-w64-mingw32/12-posix)
set(clang_flags "-B/usr/bin/i686-w64-mingw32-")
set(CMAKE_C_FLAGS_INIT "${clang_flags}")
set(CMAKE_CXX_FLAGS_INIT
  "${clang_flags} -nostdinc++ -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/i686-w64-mingw32")
# GNU ld, which knows the .def file's stdcall fix-up. The posix runtime's unwinder (libgcc_eh) and C++ library
# call winpthread, and the driver names them after every library we can name: winpthread goes in whole, so
# that it is there when they need it. The compile flags reach the link line too, where the C++ header flags
# go unused.
set(link_flags "-fuse-ld=bfd -L${gcc_dir} -Wl,--whole-archive -lwinpthread -Wl,--no-whole-archive")
string(APPEND link_flags " -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
