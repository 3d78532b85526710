# Figure files and their makers belong to the core (no Qt).
target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Kurvex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formula.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FigureMakers.cpp
)
