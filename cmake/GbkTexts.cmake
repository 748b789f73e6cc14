# The program's texts are GBK bytes, the ANSI code page it speaks to the platform in. The program's sources
# and the tests that write the texts they expect as they read, in UTF-8, use it.
function(use_gbk_texts target)
  if(MSVC)
    # /utf-8 would set the execution character set too.
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM options /utf-8)
    set_target_properties(${target} PROPERTIES
      COMPILE_OPTIONS "${options};/source-charset:utf-8;/execution-charset:.936")
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang writes string literals in UTF-8 only. Its build (cmake/clang-mingw-i686.cmake) checks the code and
    # is never shipped or tested: its interface texts would reach the -A functions as UTF-8.
  else()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=GBK>)
  endif()
endfunction()
