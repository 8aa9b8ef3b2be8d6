# The templates in assets/templates become resources DOC1 ... DOCn of type "FILE".
# Replacing a file there and rebuilding is all it takes; this checks what the program
# relies on before anything is embedded. How many templates there are and which are Word
# documents is read from the folder itself (DOC<n>.xls or DOC<n>.doc, numbered from 1
# without a gap), and every template the catalogue names must be there, of the kind its
# file name gives.
set(TEMPLATE_DIR ${CMAKE_SOURCE_DIR}/assets/templates CACHE PATH "Folder of the templates DOC1 ... DOCn")
file(GLOB template_files CONFIGURE_DEPENDS ${TEMPLATE_DIR}/*)

set(template_numbers "")
foreach(path IN LISTS template_files)
  get_filename_component(name ${path} NAME)
  if(NOT name MATCHES "^DOC([1-9][0-9]*)\\.(xls|doc)$")
    message(FATAL_ERROR "Unexpected file among the templates: ${path}")
  endif()
  set(n ${CMAKE_MATCH_1})
  if(DEFINED template_kind_${n})
    message(FATAL_ERROR "Template DOC${n} is there twice: as .${template_kind_${n}} and as .${CMAKE_MATCH_2}")
  endif()
  set(template_kind_${n} ${CMAKE_MATCH_2})
  list(APPEND template_numbers ${n})
endforeach()
list(LENGTH template_numbers TEMPLATE_COUNT)
if(TEMPLATE_COUNT EQUAL 0)
  message(FATAL_ERROR "No templates in ${TEMPLATE_DIR}")
endif()

foreach(entry IN LISTS KORVENTA_CATALOGUE_TEMPLATES)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 template)
  list(GET entry 1 kind)
  string(SUBSTRING ${template} 3 -1 n)
  if(NOT DEFINED template_kind_${n})
    message(FATAL_ERROR "The catalogue names ${template}, which is not among the templates in ${TEMPLATE_DIR}")
  elseif(NOT template_kind_${n} STREQUAL kind)
    message(FATAL_ERROR "The catalogue writes ${template} as .${kind}, but the template is DOC${n}.${template_kind_${n}}")
  endif()
endforeach()

set(rc_lines "// Generated from assets/templates; do not edit.\nLANGUAGE 0, 0\n")
set(template_paths "")
foreach(n RANGE 1 ${TEMPLATE_COUNT})
  if(NOT DEFINED template_kind_${n})
    message(FATAL_ERROR "Template DOC${n} is missing: the templates are numbered from 1 without a gap")
  endif()
  set(path ${TEMPLATE_DIR}/DOC${n}.${template_kind_${n}})
  file(READ ${path} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "d0cf11e0a1b11ae1")
    message(FATAL_ERROR "${path} is not an Office 97-2003 compound file")
  endif()
  file(SIZE ${path} size)
  math(EXPR rest "${size} % 512")
  if(NOT rest EQUAL 0)
    message(FATAL_ERROR "${path}: length ${size} is not a whole number of 512-byte sectors")
  endif()
  string(APPEND rc_lines "DOC${n} FILE \"${path}\"\n")
  list(APPEND template_paths ${path})
endforeach()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/templates.rc CONTENT "${rc_lines}")

# Linked into the program and into every test program that opens templates.
add_library(korventa_templates OBJECT ${CMAKE_BINARY_DIR}/generated/templates.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/templates.rc
  PROPERTIES OBJECT_DEPENDS "${template_paths}")
