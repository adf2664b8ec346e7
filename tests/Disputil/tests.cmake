# The stroke font table and the projection kernels' sine and cosine table are generated.
include(${PROJECT_SOURCE_DIR}/cmake/ZarnuGenerated.cmake)
zarnu_generated_table_check(font Disputil ${PROJECT_SOURCE_DIR}/tools/font/gen_font.py
                            ${PROJECT_SOURCE_DIR}/src/Disputil/font_data.cpp
                            ${PROJECT_SOURCE_DIR}/tools/font/rowmand.jhf)
zarnu_generated_table_check(sincos Disputil ${PROJECT_SOURCE_DIR}/tools/projection/gen_sincos_table.py
                            ${PROJECT_SOURCE_DIR}/src/Disputil/sincos_table.h)
