target_sources(tavro_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConductivityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RetentionTest.cpp
)
