# A plug-in binary for Linux hosts: a module named NAME.so in FOLDER, exporting only what
# the version script MAP lets out, and carrying its own C++ runtime (unless built for the
# sanitizers, whose runtimes are the host's), so a host built with another toolchain need
# not provide ours.
function(tbx_elf_plugin_module target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;FOLDER;MAP;LIBRARY" "SOURCES")
  add_library(${target} MODULE ${arg_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${arg_NAME}
                                             LIBRARY_OUTPUT_DIRECTORY ${arg_FOLDER})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARY})
  target_link_options(${target} PRIVATE -Wl,--version-script=${arg_MAP})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${arg_MAP})
  if(NOT TBX_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--no-undefined)
  endif()
endfunction()
