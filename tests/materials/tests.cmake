target_sources(tavro_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConductivityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurveDataFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParameterGroupsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlantTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RetentionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoilFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoilPlantFilesTest.cpp
)
