# Renders one Markdown page to a standalone HTML page with cmark.
execute_process(COMMAND ${CMARK} --unsafe ${SOURCE} OUTPUT_VARIABLE body RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmark failed on ${SOURCE}")
endif()
# Links between the pages point at their rendered forms.
string(REPLACE "docs/engine-protocol.md" "engine-protocol.html" body "${body}")
string(REPLACE "src=\"docs/images/" "src=\"images/" body "${body}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Marlivant: ${TITLE}</title>
<style>body{font-family:sans-serif;max-width:52em;margin:2em auto;padding:0 1em;line-height:1.5}
code,pre{background:#f2f2f2}pre{padding:.6em;overflow-x:auto}table{border-collapse:collapse}
td,th{border:1px solid #ccc;padding:.2em .5em}</style></head><body>
${body}</body></html>
")
