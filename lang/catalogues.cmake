# cmake -DOUTPUT=file.cpp -DCATALOGUES=a.po;b.po -P catalogues.cmake
#
# Writes the C++ tables of the catalogues: for each po file, named by its
# language, the pairs of English text and translation. A po string is already
# C's escaped text, so it goes into the table as it stands. An entry without a
# translation, or marked fuzzy, is left out: the program shows it in English.
cmake_minimum_required(VERSION 3.25)

set(tables "")
set(rows "")
set(index 0)

# CMake lists are split on ";" and keep a "[...]" whole: both become C's
# octal escapes before the file is cut into lines.
function(add_entry)
  if(NOT fuzzy AND NOT id STREQUAL "" AND NOT str STREQUAL "")
    string(APPEND entries "    {\"${id}\", \"${str}\"},\n")
    set(entries "${entries}" PARENT_SCOPE)
  endif()
endfunction()

foreach(catalogue IN LISTS CATALOGUES)
  get_filename_component(code ${catalogue} NAME_WE)
  file(READ ${catalogue} text)
  string(REPLACE ";" "\\073" text "${text}")
  string(REPLACE "[" "\\133" text "${text}")
  string(REPLACE "]" "\\135" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(entries "")
  set(id "")
  set(str "")
  set(fuzzy OFF)
  set(part "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^msgid \"(.*)\"$")
      add_entry()
      set(fuzzy ${next_fuzzy})
      set(next_fuzzy OFF)
      set(id "${CMAKE_MATCH_1}")
      set(str "")
      set(part id)
    elseif(line MATCHES "^msgstr \"(.*)\"$")
      set(str "${CMAKE_MATCH_1}")
      set(part str)
    elseif(line MATCHES "^\"(.*)\"$")
      if(part STREQUAL "id")
        string(APPEND id "${CMAKE_MATCH_1}")
      elseif(part STREQUAL "str")
        string(APPEND str "${CMAKE_MATCH_1}")
      endif()
    elseif(line MATCHES "^#,.*fuzzy")
      set(next_fuzzy ON)
    elseif(line MATCHES "^msg")
      message(FATAL_ERROR "${catalogue}: this table maker takes msgid and msgstr only: ${line}")
    else()
      set(part "")
    endif()
  endforeach()
  add_entry()
  if(entries STREQUAL "")
    string(APPEND rows "    {\"${code}\", {}},\n")
  else()
    string(APPEND tables "constexpr CatalogueEntry Entries${index}[] = {\n${entries}};\n\n")
    string(APPEND rows "    {\"${code}\", Entries${index}},\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  set(list "const std::span<const Catalogue> Catalogues;")
else()
  string(APPEND tables "constexpr Catalogue CatalogueList[] = {\n${rows}};\n\n")
  set(list "const std::span<const Catalogue> Catalogues = CatalogueList;")
endif()
file(WRITE ${OUTPUT}.new "// Made from the catalogues of po/ at build time; not to be edited.
#include \"lang/lang.h\"

namespace {

${tables}}  // namespace

${list}
")
# Written only when it changes, so a touched catalogue rebuilds no more than it must.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
