# The layers the build keeps: engine libraries link the foundation's Qt Core library
# (sonvera_core), never Qt Widgets, so that a widget in an engine does not build.
#
# For each engine, the test <engine>_refuses_widgets compiles a file that includes <QWidget>
# with the engine's usage requirements and passes only when the compiler cannot find the
# header; sonvera_foundation_allows_widgets compiles the same file against the widget library
# and must succeed, which shows that the file itself is sound. An include spelled with its
# module folder (<QtWidgets/QWidget>) would slip past that, so configuring fails on one in an
# engine's sources.
set(SONVERA_ENGINE_LIBRARIES morphix_engine fusilo_engine trimora_engine sonvera_cdcomponent
                             sonvera_discora_engine)
set(probe ${CMAKE_CURRENT_LIST_DIR}/checks/WidgetInEngine.cpp)

function(sonvera_layer_probe name library)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${probe})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${library})
  add_test(NAME ${ARGV2} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # Two builds in one build folder at a time would trip over each other.
  set_tests_properties(${ARGV2} PROPERTIES LABELS layers RESOURCE_LOCK sonvera_build_folder)
endfunction()

foreach(engine ${SONVERA_ENGINE_LIBRARIES})
  if(NOT TARGET ${engine})
    continue()
  endif()
  get_target_property(dir ${engine} SOURCE_DIR)
  get_target_property(sources ${engine} SOURCES)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    file(STRINGS ${source} widgetIncludes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]QtWidgets/")
    if(widgetIncludes)
      message(FATAL_ERROR "${source}: an engine holds no widgets (${widgetIncludes})")
    endif()
  endforeach()
  sonvera_layer_probe(${engine}_widget_probe ${engine} ${engine}_refuses_widgets)
  set_tests_properties(${engine}_refuses_widgets PROPERTIES
    PASS_REGULAR_EXPRESSION "QWidget: No such file or directory")
endforeach()

sonvera_layer_probe(sonvera_foundation_widget_probe sonvera_foundation
                    sonvera_foundation_allows_widgets)
