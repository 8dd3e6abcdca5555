# The installed package: zqlib::zqlib and the layers it is made of.
include(${CMAKE_CURRENT_LIST_DIR}/zqlibTargets.cmake)
