# The catalogue, catalogue/catalogue.tsv, and its pages, catalogue/pages.tsv, become the
# program's table of buttons and its Page enumeration when the build is configured:
# generated/catalogue/CatalogueTable.inc and CataloguePages.inc, written through the
# templates beside the catalogue. The rules both files keep are written at the head of
# catalogue.tsv; tools/catalogue.py keeps the same ones for the generators, and
# tests/catalogue/readers_test.py holds the two readers to the same verdicts. The first
# fault stops the configuration with "file:line: what".
# KORVENTA_CATALOGUE_TEMPLATES lists each row's template and the kind its file name gives
# ("DOC1:xls"), for the check of the templates (Templates.cmake).
#
# As a script it reads a given pair of files and writes the two into a given folder:
#   cmake -DKORVENTA_CATALOGUE_TSV=... -DKORVENTA_CATALOGUE_PAGES_TSV=...
#         -DKORVENTA_CATALOGUE_OUTPUT=folder -P cmake/Catalogue.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

set(KORVENTA_CATALOGUE_COLUMNS page control caption left top width height tab template file subject serves)
set(KORVENTA_CATALOGUE_TEMPLATE_DIR ${CMAKE_CURRENT_LIST_DIR}/../catalogue)

# A CMake list splits at ";", keeps "a[;]b" whole and takes "\;" for a semicolon, so a line
# split into fields must hold none of the four: they travel as control characters, which
# no line the rules accept contains.
string(ASCII 1 catalogue_semicolon)
string(ASCII 2 catalogue_open)
string(ASCII 3 catalogue_close)
string(ASCII 4 catalogue_backslash)

function(catalogue_protect text out)
  string(REPLACE "\\" "${catalogue_backslash}" text "${text}")
  string(REPLACE "[" "${catalogue_open}" text "${text}")
  string(REPLACE "]" "${catalogue_close}" text "${text}")
  string(REPLACE ";" "${catalogue_semicolon}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(catalogue_restore text out)
  string(REPLACE "${catalogue_backslash}" "\\" text "${text}")
  string(REPLACE "${catalogue_open}" "[" text "${text}")
  string(REPLACE "${catalogue_close}" "]" text "${text}")
  string(REPLACE "${catalogue_semicolon}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(catalogue_fail path line what)
  message(FATAL_ERROR "${path}:${line}: ${what}")
endfunction()

# The number of the first line where the regular expression matches, or 0.
function(catalogue_first_line text regex out)
  string(REGEX REPLACE "(${regex}).*" "" before "${text}")
  set(line 0)
  if(NOT before STREQUAL text)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
  endif()
  set(${out} ${line} PARENT_SCOPE)
endfunction()

# The file's lines, protected, as a list; the number of the first line with a character the
# rules keep out (0 for none) and what is wrong there. file(READ) drops the CR of a CR LF and
# stops at a NUL, so those two are looked for in the file's bytes read as hex.
function(catalogue_lines path out_lines out_bad_line out_bad_what)
  file(READ "${path}" text)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" " \\1" hex "${hex}")
  string(REGEX REPLACE "( 0d).*" "" before_cr "${hex}")
  string(REGEX REPLACE "( 00| 0d).*" "" before_dropped "${hex}")
  foreach(kind cr dropped)
    set(${kind}_line 0)
    if(NOT before_${kind} STREQUAL hex)
      string(REGEX MATCHALL " 0a" breaks "${before_${kind}}")
      list(LENGTH breaks ${kind}_line)
      math(EXPR ${kind}_line "${${kind}_line} + 1")
    endif()
  endforeach()

  string(ASCII 127 del)
  string(ASCII 194 c2)
  string(ASCII 128 x80)
  string(ASCII 159 x9f)
  string(ASCII 1 x01)
  string(ASCII 8 x08)
  string(ASCII 11 x0b)
  string(ASCII 31 x1f)
  set(controls "[${x01}-${x08}${x0b}-${x1f}${del}]|${c2}[${x80}-${x9f}]")
  catalogue_first_line("${text}" "${controls}" control_line)
  if(dropped_line GREATER 0 AND (control_line EQUAL 0 OR dropped_line LESS control_line))
    set(control_line ${dropped_line})
  endif()

  # Valid UTF-8 sequences taken out, a byte from 0x80 up that is left stands where the text
  # is not UTF-8: the same sequences Python's decoder accepts.
  foreach(byte 128 143 144 159 160 191 194 223 224 225 236 237 238 239 240 241 243 244 255)
    string(ASCII ${byte} b${byte})
  endforeach()
  set(tail "[${b128}-${b191}]")
  string(REGEX REPLACE
    "[${b194}-${b223}]${tail}|${b224}[${b160}-${b191}]${tail}|[${b225}-${b236}${b238}${b239}]${tail}${tail}|${b237}[${b128}-${b159}]${tail}|${b240}[${b144}-${b191}]${tail}${tail}|[${b241}-${b243}]${tail}${tail}${tail}|${b244}[${b128}-${b143}]${tail}${tail}"
    "" undecoded "${text}")
  catalogue_first_line("${undecoded}" "[${b128}-${b255}]" utf8_line)

  set(bad_line ${control_line})
  set(bad_what "a control character other than tab")
  if(utf8_line GREATER 0 AND (bad_line EQUAL 0 OR NOT utf8_line GREATER bad_line))
    set(bad_line ${utf8_line})
    set(bad_what "the line is not UTF-8")
  endif()

  catalogue_protect("${text}" text)
  string(REPLACE "\n" ";" lines "${text}")
  if(bad_line GREATER 0 AND bad_line EQUAL cr_line AND NOT bad_what MATCHES "UTF-8")
    set(bad_what "a carriage return: the file must have LF line ends")
  endif()
  set(${out_lines} "${lines}" PARENT_SCOPE)
  set(${out_bad_line} ${bad_line} PARENT_SCOPE)
  set(${out_bad_what} "${bad_what}" PARENT_SCOPE)
endfunction()

# The fields of a line, protected, as a list; nothing for a comment, an empty line or the
# header, which it checks (seen_var names the caller's flag for it).
function(catalogue_fields path number line columns seen_var out)
  set(${out} "" PARENT_SCOPE)
  if(line STREQUAL "" OR line MATCHES "^#")
    return()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  if(NOT ${${seen_var}})
    if(NOT fields STREQUAL columns)
      catalogue_restore("${line}" header)
      string(REPLACE "\t" " " header "${header}")
      string(REPLACE ";" " " expected "${columns}")
      catalogue_fail("${path}" ${number} "the header is \"${header}\", expected \"${expected}\"")
    endif()
    set(${seen_var} TRUE PARENT_SCOPE)
    return()
  endif()
  list(LENGTH fields count)
  list(LENGTH columns expected)
  if(NOT count EQUAL expected)
    catalogue_fail("${path}" ${number} "${count} fields, expected ${expected}")
  endif()
  set(${out} "${fields}" PARENT_SCOPE)
endfunction()

# A fault at the end of a file is reported on the line the file ends on: the empty one after
# a final line break, as an editor shows it.
function(catalogue_end path lines header_seen rows)
  list(LENGTH lines end)
  if(end EQUAL 0)
    set(end 1)
  endif()
  if(NOT header_seen)
    catalogue_fail("${path}" ${end} "the file ends before the header")
  elseif(rows EQUAL 0)
    catalogue_fail("${path}" ${end} "the file ends before the first row")
  endif()
endfunction()

# A value that stands on one row only: the line it was first seen on is kept in a variable
# of the caller's scope, named by a hash of the value (a file name is no variable name).
macro(catalogue_once path number kind value)
  string(SHA1 catalogue_key "${value}")
  if(DEFINED catalogue_seen_${kind}_${catalogue_key})
    catalogue_restore("${value}" shown)
    catalogue_fail("${path}" ${number} "\"${shown}\" is on line ${catalogue_seen_${kind}_${catalogue_key}} already")
  endif()
  set(catalogue_seen_${kind}_${catalogue_key} ${number})
endmacro()

function(catalogue_read_pages path out)
  catalogue_lines("${path}" lines bad_line bad_what)
  set(header_seen FALSE)
  set(pages "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(number EQUAL bad_line)
      catalogue_fail("${path}" ${number} "${bad_what}")
    endif()
    catalogue_fields("${path}" ${number} "${line}" page header_seen page)
    if(page STREQUAL "")
      continue()
    endif()
    if(NOT page MATCHES "^[A-Za-z][A-Za-z0-9]*$")
      catalogue_restore("${page}" shown)
      catalogue_fail("${path}" ${number} "\"${shown}\" is no page name (a letter, then letters and digits)")
    endif()
    catalogue_once("${path}" ${number} page "${page}")
    list(APPEND pages ${page})
  endforeach()
  list(LENGTH pages count)
  catalogue_end("${path}" "${lines}" ${header_seen} ${count})
  set(${out} "${pages}" PARENT_SCOPE)
endfunction()

# A literal for a C++ wide string.
function(catalogue_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "L\"${text}\"" PARENT_SCOPE)
endfunction()

# Reads the catalogue and its pages and writes CatalogueTable.inc (the buttons),
# FindOnlyTable.inc (the documents without a button) and CataloguePages.inc into the output
# folder.
function(korventa_catalogue catalogue_tsv pages_tsv output)
  catalogue_read_pages("${pages_tsv}" pages)

  catalogue_lines("${catalogue_tsv}" lines bad_line bad_what)
  set(path "${catalogue_tsv}")
  set(header_seen FALSE)
  set(rows "")
  set(find_only_rows "")
  set(row_count 0)
  set(templates "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(number EQUAL bad_line)
      catalogue_fail("${path}" ${number} "${bad_what}")
    endif()
    catalogue_fields("${path}" ${number} "${line}" "${KORVENTA_CATALOGUE_COLUMNS}" header_seen fields)
    if(fields STREQUAL "")
      continue()
    endif()
    # Each column's value, still protected; the checks hold for both forms.
    foreach(column IN LISTS KORVENTA_CATALOGUE_COLUMNS)
      list(FIND KORVENTA_CATALOGUE_COLUMNS ${column} index)
      list(GET fields ${index} ${column})
    endforeach()

    # A document without a button stands in the find box only: it has no page, name, place
    # or tab order, and says so with "-" in each of them.
    set(button TRUE)
    if(page STREQUAL "-")
      set(button FALSE)
      foreach(column control left top width height tab)
        if(NOT ${column} STREQUAL "-")
          catalogue_restore("${${column}}" shown)
          catalogue_fail("${path}" ${number} "${column} \"${shown}\": a document without a button (page -) has - here")
        endif()
      endforeach()
    else()
      if(NOT page IN_LIST pages)
        catalogue_restore("${page}" shown)
        catalogue_fail("${path}" ${number} "no page \"${shown}\"")
      endif()
      if(NOT control MATCHES "^Button[1-9][0-9]*$")
        catalogue_restore("${control}" shown)
        catalogue_fail("${path}" ${number} "\"${shown}\" is no button name (Button1, Button2 ...)")
      endif()
      catalogue_once("${path}" ${number} control "${control}")
      foreach(column left top width height tab)
        if(NOT ${column} MATCHES "^(0|[1-9][0-9]?[0-9]?[0-9]?)$")
          catalogue_restore("${${column}}" shown)
          catalogue_fail("${path}" ${number} "${column} \"${shown}\" is not a number from 0 to 9999 without leading zeros")
        endif()
      endforeach()
    endif()
    if(NOT template MATCHES "^DOC[1-9][0-9]*$")
      catalogue_restore("${template}" shown)
      catalogue_fail("${path}" ${number} "\"${shown}\" is no template name (DOC1, DOC2 ...)")
    endif()
    catalogue_once("${path}" ${number} template "${template}")
    if(NOT file MATCHES "^[^/:*?\"<>|${catalogue_backslash}]+\\.(xls|doc)$")
      catalogue_restore("${file}" shown)
      catalogue_fail("${path}" ${number} "\"${shown}\" is not a file name ending in .xls or .doc")
    endif()
    set(kind ${CMAKE_MATCH_1})
    catalogue_once("${path}" ${number} file "${file}")
    list(APPEND templates "${template}:${kind}")

    foreach(column caption file subject serves)
      catalogue_restore("${${column}}" ${column})
    endforeach()
    # The tooltip: "caption — subject (serves)", with what of it is known. No field holds
    # a tab or a line break, so only spaces are stripped.
    string(STRIP "${caption}" shown)
    set(about "${subject}")
    if(NOT serves STREQUAL "")
      if(about STREQUAL "")
        set(about "${serves}")
      else()
        set(about "${about} (${serves})")
      endif()
    endif()
    catalogue_literal("${control}" control_literal)
    catalogue_literal("${caption}" caption_literal)
    catalogue_literal("${template}" template_literal)
    catalogue_literal("${file}" file_literal)
    catalogue_literal("${shown} — ${about}" tooltip_literal)
    catalogue_literal("${subject}" subject_literal)
    catalogue_literal("${serves}" serves_literal)
    if(button)
      string(APPEND rows
        "    {Page::${page}, ${control_literal}, ${caption_literal}, {${left}, ${top}, ${width}, ${height}}, ${tab}, "
        "${template_literal}, ${file_literal}, ${tooltip_literal}, ${subject_literal}, ${serves_literal}},\n")
    else()
      string(APPEND find_only_rows
        "    {Page{}, nullptr, ${caption_literal}, {0, 0, 0, 0}, 0, "
        "${template_literal}, ${file_literal}, nullptr, ${subject_literal}, ${serves_literal}},\n")
    endif()
    math(EXPR row_count "${row_count} + 1")
  endforeach()
  catalogue_end("${path}" "${lines}" ${header_seen} ${row_count})

  # configure_file with @ONLY replaces the template's own @NAME@ and leaves the values alone:
  # a caption's "@x@" or "${x}" reaches the table as it is written.
  string(REPLACE ";" ", " KORVENTA_PAGE_NAMES "${pages}")
  list(TRANSFORM pages PREPEND "Page::" OUTPUT_VARIABLE page_values)
  string(REPLACE ";" ", " KORVENTA_PAGE_VALUES "${page_values}")
  string(REGEX REPLACE "\n$" "" KORVENTA_CATALOGUE_ROWS "${rows}")
  string(REGEX REPLACE "\n$" "" KORVENTA_FIND_ONLY_ROWS "${find_only_rows}")
  configure_file(${KORVENTA_CATALOGUE_TEMPLATE_DIR}/CataloguePages.inc.in ${output}/CataloguePages.inc @ONLY)
  configure_file(${KORVENTA_CATALOGUE_TEMPLATE_DIR}/CatalogueTable.inc.in ${output}/CatalogueTable.inc @ONLY)
  configure_file(${KORVENTA_CATALOGUE_TEMPLATE_DIR}/FindOnlyTable.inc.in ${output}/FindOnlyTable.inc @ONLY)
  set(KORVENTA_CATALOGUE_TEMPLATES "${templates}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  korventa_catalogue("${KORVENTA_CATALOGUE_TSV}" "${KORVENTA_CATALOGUE_PAGES_TSV}" "${KORVENTA_CATALOGUE_OUTPUT}")
  return()
endif()

set(KORVENTA_CATALOGUE_TSV ${CMAKE_SOURCE_DIR}/catalogue/catalogue.tsv)
set(KORVENTA_CATALOGUE_PAGES_TSV ${CMAKE_SOURCE_DIR}/catalogue/pages.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVENTA_CATALOGUE_TSV} ${KORVENTA_CATALOGUE_PAGES_TSV})
korventa_catalogue(${KORVENTA_CATALOGUE_TSV} ${KORVENTA_CATALOGUE_PAGES_TSV} ${CMAKE_BINARY_DIR}/generated/catalogue)
# Catalogue.h takes the Page enumeration from there, and more than the catalogue's own
# library reads Catalogue.h (through the main window's layout, for one).
include_directories(${CMAKE_BINARY_DIR}/generated)
