# Writes the served page's index.html and page.js: the page's own scripts,
# which the template (TEMPLATE) loads one by one from the page's folder
# (PAGE_DIR) after tav.js, go out as one script, page.js, in the same order,
# so that the first screen waits for one request instead of one a script.
# The self-contained page (InlinePage.cmake) writes them inline instead.
file(READ ${TEMPLATE} page)
string(REGEX MATCHALL "<script src=\"[^\"/:]+\"></script>\n" scripts "${page}")
set(joined "")
set(first TRUE)
foreach(script ${scripts})
  string(REGEX REPLACE ".*src=\"([^\"]+)\".*" "\\1" name "${script}")
  if(name STREQUAL "tav.js")
    continue()
  endif()
  file(READ ${PAGE_DIR}/${name} text)
  string(APPEND joined "${text}")
  if(first)
    string(REPLACE "${script}" "<script src=\"page.js\"></script>\n" page "${page}")
    set(first FALSE)
  else()
    string(REPLACE "${script}" "" page "${page}")
  endif()
endforeach()
file(WRITE ${OUTPUT_DIR}/page.js "${joined}")
file(WRITE ${OUTPUT_DIR}/index.html "${page}")
