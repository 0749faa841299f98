# Writes the site's service worker: the template (TEMPLATE) with the list
# of the site's files (FILES, names in SITE) and their SHA-256 written into
# it, and the build's name made of that list, into OUTPUT.
set(list "")
set(entries "")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND list "${name} ${hash}\n")
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "    '${name}': '${hash}'")
endforeach()
string(SHA256 build "${list}")
string(SUBSTRING ${build} 0 16 build)
file(READ ${TEMPLATE} worker)
set(placeholder "const site = { build: 'unbuilt', files: {} };")
string(FIND "${worker}" "${placeholder}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no line ${placeholder}")
endif()
string(REPLACE "${placeholder}" "const site = {\n  build: '${build}',\n  files: {\n${entries},\n  },\n};"
       worker "${worker}")
file(WRITE ${OUTPUT} "${worker}")
