# Run at build time (cmake -P): puts the page's style and scripts into its shell and writes the
# result, with the WebAssembly module (gzip-compressed), as C++ byte arrays for page/assets.h.
#   -DSHELL=shell.html -DSTYLE=style.css -DSCRIPTS="a.js;b.js" -DGENERATOR=module.wasm.gz -DOUTPUT=out.cpp

# The page is ASCII, characters past it written as entities or \u escapes: Chromium keeps a page
# that is all ASCII one byte a character, and tokenizes and compiles it faster (about a
# millisecond of the page's start).
function(check_ascii path text)
  string(REGEX MATCH "[^\t\n\r -~]" other "${text}")
  if(NOT other STREQUAL "")
    message(FATAL_ERROR "${path} holds a character past ASCII: write it as an entity or a \\u escape")
  endif()
endfunction()

# Nothing of ours may end its element early: the HTML parser ends a script at "</script" and a
# style at "</style" whatever the code around them means.
function(read_inline path closing out)
  file(READ ${path} text)
  check_ascii(${path} "${text}")
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "${closing}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${path} holds \"${closing}\", which would end its element in the page early")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_inline(${STYLE} "</style" style)
set(scripts "")
foreach(script ${SCRIPTS})
  read_inline(${script} "</script" text)
  string(APPEND scripts "<script>\n${text}</script>\n")
endforeach()

file(READ ${SHELL} page)
check_ascii(${SHELL} "${page}")
foreach(marker style scripts)
  string(FIND "${page}" "<!--@${marker}-->" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SHELL} lacks its <!--@${marker}--> marker")
  endif()
  string(REPLACE "<!--@${marker}-->" "${${marker}}" page "${page}")
endforeach()
string(FIND "${page}" "<!--@data-->" first)
string(FIND "${page}" "<!--@data-->" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "the page must hold its <!--@data--> marker exactly once")
endif()

# The template goes through a file so that both parts are read back the same way, as bytes.
set(template ${OUTPUT}.html)
file(WRITE ${template} "${page}")

function(byte_array path name out)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${out} "const unsigned char ${name}_BYTES[] = {${bytes}};\nconst EmbeddedFile ${name} = {${name}_BYTES, ${size}};\n"
      PARENT_SCOPE)
endfunction()

byte_array(${template} PAGE_TEMPLATE template_array)
byte_array(${GENERATOR} PAGE_GENERATOR generator_array)
file(WRITE ${OUTPUT} "// Generated at build time by page/embed.cmake from the files in page/; do not edit.\n"
     "#include \"page/assets.h\"\n\nnamespace qm {\n\n${template_array}\n${generator_array}\n}  // namespace qm\n")
