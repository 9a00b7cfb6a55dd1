# The Qt framework's tests: GoogleTest cases that run inside a QApplication on the offscreen
# platform (no display needed); modal dialogs are driven from single-shot timers.
file(GLOB_RECURSE FOLIVEX_UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
if(FOLIVEX_UI_TEST_SOURCES)
  add_executable(folivex_ui_tests ${FOLIVEX_UI_TEST_SOURCES})
  set_target_properties(folivex_ui_tests PROPERTIES AUTOMOC ON)
  target_include_directories(folivex_ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(folivex_ui_tests PRIVATE folivex_ui folivex_test_support GTest::gtest Qt6::Test PkgConfig::LIBZIP)
  if(TARGET quillet)
    # The export road's tests run the real renderer.
    add_dependencies(folivex_ui_tests quillet)
  endif()
  if(FOLIVEX_TEST_EXECUTABLES)
    # Window tests start the fake renderer (support/FakeRenderer.h).
    add_dependencies(folivex_ui_tests ${FOLIVEX_TEST_EXECUTABLES})
  endif()
  file(GLOB FOLIVEX_UI_TEST_VIEWS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/fxml/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/ui/image/*.png)
  if(FOLIVEX_UI_TEST_VIEWS)
    # The test controllers live in folivex::uitest, so their views sit under ":/folivex/uitest/".
    qt_add_resources(folivex_ui_tests "folivex_ui_test_resources"
      PREFIX "/folivex/uitest"
      BASE ${CMAKE_CURRENT_SOURCE_DIR}/ui
      FILES ${FOLIVEX_UI_TEST_VIEWS})
  endif()
  # Qt and fontconfig keep caches alive until exit that LeakSanitizer reports as leaks.
  set(FOLIVEX_UI_TEST_ENV "QT_QPA_PLATFORM=offscreen"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/ui/lsan.supp:print_suppressions=0")
  gtest_discover_tests(folivex_ui_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS ui ENVIRONMENT "${FOLIVEX_UI_TEST_ENV}")
endif()

# The real application under a virtual X server: it must open its window and close cleanly;
# the screenshot of its window stays in the build tree (smoke-main-window.png).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME folivex_smoke_xvfb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24 -nolisten tcp"
            ${CMAKE_CURRENT_SOURCE_DIR}/ui/smoke.sh $<TARGET_FILE:folivex> ${CMAKE_BINARY_DIR}/smoke-main-window.png)
  set_tests_properties(folivex_smoke_xvfb PROPERTIES TIMEOUT 60 LABELS "ui;xvfb"
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/ui/lsan.supp:print_suppressions=0")
endif()

# The real application driven through its window under a virtual X server (xvfb-road.sh):
# New Project, a drag, the group, auto-frame and crop dialogs, save, reopen and export with
# the real renderer. Its helper writes the input PDF and checks the saved project; the
# screenshots stay in the build tree (xvfb-road/).
add_executable(xvfb_road_fixture ${CMAKE_CURRENT_SOURCE_DIR}/xvfb/RoadFixture.cpp)
target_compile_options(xvfb_road_fixture PRIVATE -Wno-missing-field-initializers)
target_link_libraries(xvfb_road_fixture PRIVATE folivex_test_support folivex_core)
find_program(XDOTOOL xdotool)
if(XVFB_RUN AND XDOTOOL)
  add_test(NAME folivex_road_xvfb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24 -nolisten tcp"
            ${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb-road.sh $<TARGET_FILE:folivex> $<TARGET_FILE:xvfb_road_fixture>
            ${CMAKE_BINARY_DIR}/xvfb-road)
  set_tests_properties(folivex_road_xvfb PROPERTIES TIMEOUT 300 LABELS "ui;xvfb"
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/ui/lsan.supp:print_suppressions=0")
endif()
