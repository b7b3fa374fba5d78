# The spreadsheet export of the report statement on demo plants (see export_bench.cpp).
add_executable(export_bench export_bench.cpp)
target_link_libraries(export_bench PRIVATE est30_xlsx est30_report_core est30_data est30_server est30_db)
