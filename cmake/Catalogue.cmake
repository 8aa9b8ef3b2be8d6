# The catalogue, catalogue/catalogue.tsv, becomes the program's table of buttons when the
# build is configured: generated/catalogue/CatalogueTable.inc, one initializer a row. The
# rows are checked here, so that a mistyped row stops the build with its number.
# KORVENTA_CATALOGUE_TEMPLATES lists each row's template and the kind its file name gives
# ("DOC1:xls"), for the check of the templates (Templates.cmake).
set(KORVENTA_CATALOGUE_TSV ${CMAKE_SOURCE_DIR}/catalogue/catalogue.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVENTA_CATALOGUE_TSV})

set(catalogue_columns page control caption left top width height tab template file subject serves)
set(catalogue_pages TabSheet1 TabSheet2 TabSheet3 TabSheet4 TabSheet6)

# A literal for a C++ wide string.
function(catalogue_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "L\"${text}\"" PARENT_SCOPE)
endfunction()

file(READ ${KORVENTA_CATALOGUE_TSV} catalogue_text ENCODING UTF-8)
# Texts may hold semicolons, CMake's list separator: they travel as a placeholder.
string(REPLACE ";" "@SEMICOLON@" catalogue_text "${catalogue_text}")
string(REPLACE "\n" ";" catalogue_lines "${catalogue_text}")

set(catalogue_rows "")
set(find_only_rows "")
set(KORVENTA_CATALOGUE_TEMPLATES "")
set(row_number 0)
set(header_seen FALSE)
foreach(line IN LISTS catalogue_lines)
  math(EXPR row_number "${row_number} + 1")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT header_seen)
    string(REPLACE ";" " " header "${fields}")
    string(REPLACE ";" " " expected "${catalogue_columns}")
    if(NOT header STREQUAL expected)
      message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: the header is \"${header}\", expected \"${expected}\"")
    endif()
    set(header_seen TRUE)
    continue()
  endif()
  if(NOT field_count EQUAL 12)
    message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: ${field_count} fields, expected 12")
  endif()
  foreach(column IN LISTS catalogue_columns)
    list(FIND catalogue_columns ${column} index)
    list(GET fields ${index} value)
    string(REPLACE "@SEMICOLON@" ";" value "${value}")
    set(${column} "${value}")
  endforeach()
  if(page STREQUAL "-")
    # A document without a button, offered only by the find box.
    catalogue_literal("${caption}" caption_literal)
    catalogue_literal("${template}" template_literal)
    catalogue_literal("${file}" file_literal)
    catalogue_literal("${subject}" subject_literal)
    catalogue_literal("${serves}" serves_literal)
    string(APPEND find_only_rows
      "    {Page::TabSheet1, nullptr, ${caption_literal}, {0, 0, 0, 0}, 0, ${template_literal}, ${file_literal}, "
      "nullptr, ${subject_literal}, ${serves_literal}},\n")
    list(APPEND KORVENTA_CATALOGUE_TEMPLATES "${template}:doc")
    continue()
  endif()
  if(NOT page IN_LIST catalogue_pages)
    message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: no page \"${page}\"")
  endif()
  foreach(number left top width height tab)
    if(NOT "${${number}}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: ${number} \"${${number}}\" is not a number")
    endif()
  endforeach()
  if(NOT template MATCHES "^DOC[1-9][0-9]*$")
    message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: \"${template}\" is no template name")
  endif()
  if(NOT file MATCHES "\\.(xls|doc)$")
    message(FATAL_ERROR "${KORVENTA_CATALOGUE_TSV}:${row_number}: \"${file}\" is neither a workbook nor a document")
  endif()
  list(APPEND KORVENTA_CATALOGUE_TEMPLATES "${template}:${CMAKE_MATCH_1}")

  # The tooltip: "caption — subject (serves)", with what of it is known.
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
  string(APPEND catalogue_rows
    "    {Page::${page}, ${control_literal}, ${caption_literal}, {${left}, ${top}, ${width}, ${height}}, ${tab}, "
    "${template_literal}, ${file_literal}, ${tooltip_literal}, ${subject_literal}, ${serves_literal}},\n")
endforeach()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/catalogue/CatalogueTable.inc
  CONTENT "// Generated from catalogue/catalogue.tsv when the build is configured; do not edit.\n${catalogue_rows}"
  @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/catalogue/FindOnlyTable.inc
  CONTENT "// Generated from catalogue/catalogue.tsv when the build is configured; do not edit.\n${find_only_rows}"
  @ONLY)
