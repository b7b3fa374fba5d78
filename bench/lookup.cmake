# Lookup dialogs over a large pallet table: time to the first rows, rows read, peak memory.
add_executable(lookup_bench lookup_bench.cpp)
target_link_libraries(lookup_bench PRIVATE est30_lookup est30_server est30_db SQLite::SQLite3 Qt6::Test)
