# The Qt side: the application framework (zef) and the desktop application (tool).
# Only these targets see Qt; the core stays standard C++.
file(GLOB FOLIVEX_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/zef/*.cpp)
file(GLOB_RECURSE FOLIVEX_UI_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tool/*.cpp)
list(FILTER FOLIVEX_UI_TOOL_SOURCES EXCLUDE REGEX "/tool/logic/")
list(APPEND FOLIVEX_UI_SOURCES ${FOLIVEX_UI_TOOL_SOURCES})
foreach(name IN LISTS FOLIVEX_CORE_ZEF_NAMES)
  list(REMOVE_ITEM FOLIVEX_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zef/${name}.cpp)
endforeach()
foreach(name IN LISTS FOLIVEX_CORE_TOOL_NAMES)
  list(REMOVE_ITEM FOLIVEX_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tool/${name}.cpp)
endforeach()
list(REMOVE_ITEM FOLIVEX_UI_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tool/main.cpp)

add_library(folivex_ui STATIC ${FOLIVEX_UI_SOURCES})
set_target_properties(folivex_ui PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(folivex_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(folivex_ui PUBLIC folivex_core Qt6::Widgets Qt6::UiTools)

# Views (Qt Designer files) and images live in the resource system under ":/folivex/<package>/",
# so that a controller of folivex::tool finds ":/folivex/tool/fxml/<Name>View.ui".
file(GLOB_RECURSE FOLIVEX_UI_RESOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/tool/fxml/*.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/tool/image/*.png
  ${CMAKE_CURRENT_SOURCE_DIR}/zef/image/*.png)
if(FOLIVEX_UI_RESOURCES)
  qt_add_resources(folivex_ui "folivex_ui_resources"
    PREFIX "/folivex"
    BASE ${CMAKE_CURRENT_SOURCE_DIR}
    FILES ${FOLIVEX_UI_RESOURCES})
endif()

add_executable(folivex ${CMAKE_CURRENT_SOURCE_DIR}/tool/main.cpp)
set_target_properties(folivex PROPERTIES AUTOMOC ON)
target_link_libraries(folivex PRIVATE folivex_ui)
if(TARGET quillet)
  add_dependencies(folivex quillet)
endif()
install(TARGETS folivex RUNTIME DESTINATION bin)
