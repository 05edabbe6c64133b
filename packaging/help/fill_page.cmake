# Copies the help page and puts each generated part where the page marks it:
# a line "<!-- generated: NAME -->" takes the file NAME.html of FRAGMENTS.
#   cmake -DPAGE=index.html -DFRAGMENTS=dir -DOUTPUT=out.html -P fill_page.cmake
# A marker without its part, or a part without its marker, stops the build.
file(READ "${PAGE}" page)
file(GLOB fragments "${FRAGMENTS}/*.html")
foreach(fragment IN LISTS fragments)
  get_filename_component(name "${fragment}" NAME_WE)
  set(marker "<!-- generated: ${name} -->")
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no place for ${name}.html: the line ${marker} is missing")
  endif()
  file(READ "${fragment}" content)
  string(REPLACE "${marker}" "${content}" page "${page}")
endforeach()
if(page MATCHES "<!-- generated: ([^ ]*) -->")
  message(FATAL_ERROR "${PAGE} marks a place for ${CMAKE_MATCH_1}.html, but nothing made it")
endif()
file(WRITE "${OUTPUT}" "${page}")
