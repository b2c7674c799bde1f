# The folders of the library, one OBJECT target each, in layer order. A folder
# sees the headers of the folders it links and nothing else: each target exposes
# its headers through its own staged include directory (a link to the folder
# under ${CMAKE_BINARY_DIR}/stage/<target>), and the source root is on no
# library target's include path. An include of a folder that is not linked,
# or of a Qt header outside platform/, therefore fails to compile.
#
# wavemill_unit(<folder> [PUBLIC <folders>...] [PRIVATE <folders>...])
#   PUBLIC:  folders this folder's headers include (its users see them too)
#   PRIVATE: folders only its sources include
# Folders named here that do not exist (yet) are skipped, so a folder can be
# listed before it is written. The target of folder a/b is wavemill_a_b.

set(WAVEMILL_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(WAVEMILL_PLATFORM_UNIT_TARGETS "")
set(WAVEMILL_LIBRARY_UNIT_TARGETS "")
set(WAVEMILL_PUBLIC_HEADERS_platform "")
set(WAVEMILL_PUBLIC_HEADERS_wavemill "")

# Headers that serve only their own layer: built against, never installed.
# A header that includes a Qt header is private without being listed here.
set(WAVEMILL_PRIVATE_HEADERS
  platform/core/QtText.h
  platform/gdi/CDCInternal.h
  platform/gdi/GdiInternal.h
  platform/gdi/EmfRecorder.h
  platform/ui/CDialogInternal.h
  platform/ui/CWndHost.h
  platform/ui/ModalWidget.h
  platform/ui/QtKeys.h
  platform/ui/DialogFont.h
  platform/ui/CClipboardRender.h
  platform/res/ResourceImages.h
  records/KxFftPlan.h)

function(wavemill_unit_target unit out)
  string(REPLACE "/" "_" name "${unit}")
  set(${out} wavemill_${name} PARENT_SCOPE)
endfunction()

function(wavemill_unit unit)
  cmake_parse_arguments(PARSE_ARGV 1 U "" "" "PUBLIC;PRIVATE")
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${unit} OR NOT unit IN_LIST WAVEMILL_UNITS)
    return()
  endif()
  wavemill_unit_target(${unit} target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${unit}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${unit}/*.h)
  if(WAVEMILL_SOURCE_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${WAVEMILL_SOURCE_EXCLUDE}")
  endif()
  add_library(${target} OBJECT ${sources})

  # Staged include directory: stage/<target>/<unit> links to the folder.
  set(stage ${WAVEMILL_STAGE_DIR}/${target})
  get_filename_component(parent ${stage}/${unit} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${stage}/${unit})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${unit} ${stage}/${unit} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${stage}>)

  foreach(scope PUBLIC PRIVATE)
    foreach(dep IN LISTS U_${scope})
      wavemill_unit_target(${dep} dep_target)
      if(TARGET ${dep_target})
        target_link_libraries(${target} ${scope} ${dep_target})
      endif()
    endforeach()
  endforeach()

  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET ${WAVEMILL_VISIBILITY}
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE ${WAVEMILL_LIBRARY_WARNINGS})

  # Public headers for the installed package.
  set(public_headers "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    if(relative IN_LIST WAVEMILL_PRIVATE_HEADERS)
      continue()
    endif()
    file(STRINGS ${header} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|q[a-z0-9_]+\\.h)")
    if(qt_includes)
      continue()
    endif()
    list(APPEND public_headers ${header})
  endforeach()

  if(unit MATCHES "^platform/")
    set(lib platform)
    # Only the platform layer builds on Qt; nothing above it sees Qt headers.
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${WAVEMILL_QT_LIBRARIES})
  else()
    set(lib wavemill)
  endif()
  set(WAVEMILL_PUBLIC_HEADERS_${lib} ${WAVEMILL_PUBLIC_HEADERS_${lib}} ${public_headers} PARENT_SCOPE)
  if(lib STREQUAL platform)
    set(WAVEMILL_PLATFORM_UNIT_TARGETS ${WAVEMILL_PLATFORM_UNIT_TARGETS} ${target} PARENT_SCOPE)
  else()
    set(WAVEMILL_LIBRARY_UNIT_TARGETS ${WAVEMILL_LIBRARY_UNIT_TARGETS} ${target} PARENT_SCOPE)
  endif()
endfunction()
