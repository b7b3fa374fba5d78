add_executable(report_engine_bench report_engine_bench.cpp ${CMAKE_SOURCE_DIR}/tests/reporting/LotReport.cpp ${CMAKE_SOURCE_DIR}/tests/reporting/LotReport.h)
target_include_directories(report_engine_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/reporting)
target_link_libraries(report_engine_bench PRIVATE est30_reporting)
