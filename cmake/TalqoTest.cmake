# The private PostgreSQL cluster of a test run: one per build tree, in the temporary folder rather
# than the build tree, because the server's user must reach it (a checkout under a private home is
# out of its reach) and a Unix socket's path must stay short.
string(MD5 talqo_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${talqo_build_hash}" 0 12 talqo_build_hash)
set(TALQO_TEST_PG_DIR /tmp/talqo-pgtest-${talqo_build_hash})

# talqo_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One Qt Test executable per test case, run offscreen under the pt-BR conventions the module uses.
function(talqo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Helpers every suite may use (waiting for a modal window, ...).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=America/Sao_Paulo;ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"
    TIMEOUT 300)
endfunction()

# talqo_add_pg_test(NAME SOURCES a.cpp LIBS lib1)
# A test that also needs the private PostgreSQL cluster that ctest starts for the run (the fixture
# in tests/postgres). Its folder reaches the test through TALQO_TEST_PG_DIR; without a server the
# test skips itself, unless TALQO_REQUIRE_PG is set (CI), where that is a failure.
function(talqo_add_pg_test name)
  talqo_add_test(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE talqo_pg_testsupport)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TALQO_TEST_PG_DIR=${TALQO_TEST_PG_DIR}")
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED pgserver)
endfunction()
