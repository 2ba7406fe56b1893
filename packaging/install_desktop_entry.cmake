# Runs at install time: writes the desktop entry with the programs' installed
# paths, which are known only then (cpack installs under another prefix than
# the build's).
foreach(kind PROGRAM_DIR DATADIR)
  if(IS_ABSOLUTE "${MARLIVANT_${kind}}")
    set(${kind} "${MARLIVANT_${kind}}")
  else()
    set(${kind} "${CMAKE_INSTALL_PREFIX}/${MARLIVANT_${kind}}")
  endif()
endforeach()

# One argument of an Exec line: quoted, with the characters the desktop entry
# format reserves inside quotes escaped, and % doubled.
function(exec_argument path result)
  string(REPLACE "\\" "\\\\\\\\" path "${path}")
  string(REPLACE "\"" "\\\\\"" path "${path}")
  string(REPLACE "`" "\\\\`" path "${path}")
  string(REPLACE "$" "\\\\$" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  set(${result} "\"${path}\"" PARENT_SCOPE)
endfunction()

exec_argument("${PROGRAM_DIR}/marlivant" MARLIVANT)
exec_argument("${PROGRAM_DIR}/tornval" TORNVAL)
exec_argument("${PROGRAM_DIR}/tornval-checkers" TORNVAL_CHECKERS)
set(entry "$ENV{DESTDIR}${DATADIR}/applications/marlivant.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${MARLIVANT_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
