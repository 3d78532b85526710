target_sources(tavro_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KurvexTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FigureMakersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FigureSweepTest.cpp
)
