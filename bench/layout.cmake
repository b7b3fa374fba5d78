# The printed EST30 report to PDF on demo plants (see layout_bench.cpp).
add_executable(layout_bench layout_bench.cpp)
target_link_libraries(layout_bench PRIVATE est30_tool est30_report_layout est30_report_core est30_data est30_server est30_db)
