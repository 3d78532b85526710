target_sources(tavro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CurveDataFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Plant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Soil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoilFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoilPlantFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WordReader.cpp
)
