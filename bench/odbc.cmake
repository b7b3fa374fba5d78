# Fetch of a million rows through the ODBC driver (SQLite ODBC driver) versus the embedded driver on the same file.
find_library(EST30_BENCH_SQLITE_ODBC NAMES sqlite3odbc
  PATHS /usr/lib/x86_64-linux-gnu/odbc /usr/lib/aarch64-linux-gnu/odbc /usr/lib/odbc /usr/local/lib/odbc NO_DEFAULT_PATH)
if(NOT EST30_BENCH_SQLITE_ODBC)
  set(EST30_BENCH_SQLITE_ODBC "")
endif()
add_executable(odbc_bench odbc_bench.cpp)
target_link_libraries(odbc_bench PRIVATE est30_db_odbc est30_server est30_db SQLite::SQLite3)
target_compile_definitions(odbc_bench PRIVATE EST30_SQLITE_ODBC_DRIVER="${EST30_BENCH_SQLITE_ODBC}")
