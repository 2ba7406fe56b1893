# Installs the programs into one folder: bin/ of an installation, or the
# folder named by the install-time variable MARLIVANT_PROGRAM_DIR, which the
# Debian package sets to games/ (packaging/install.cmake). The board finds
# tornval beside itself, so all programs go to the same folder.
#
# A stripped installation (cmake --install --strip, and cpack) also drops
# the compiler's .comment and .note sections, as Debian's own packages do.

# Install-time code that gives MARLIVANT_PROGRAM_DIR its default, for every
# install rule that names the programs' folder.
set(MARLIVANT_PROGRAM_DIR_CODE "
  if(NOT DEFINED MARLIVANT_PROGRAM_DIR)
    set(MARLIVANT_PROGRAM_DIR \"${CMAKE_INSTALL_BINDIR}\")
  endif()")

# marlivant_install_program(TARGET): the target's executable.
function(marlivant_install_program target)
  install(CODE "${MARLIVANT_PROGRAM_DIR_CODE}
    file(INSTALL \"$<TARGET_FILE:${target}>\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${MARLIVANT_PROGRAM_DIR}\"
         USE_SOURCE_PERMISSIONS)
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${MARLIVANT_PROGRAM_DIR}/$<TARGET_FILE_NAME:${target}>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()

# marlivant_install_program_link(NAME PROGRAM): a relative symbolic link NAME
# to the installed program of that file name, beside it.
function(marlivant_install_program_link name program)
  set(link ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(CREATE_LINK ${program} ${link} SYMBOLIC)
  install(CODE "${MARLIVANT_PROGRAM_DIR_CODE}
    file(INSTALL \"${link}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${MARLIVANT_PROGRAM_DIR}\")")
endfunction()
