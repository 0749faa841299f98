# A folder of src/hosts/ is one library, built from that folder's C++ files
# alone: tav_hosts_<folder>, an object library (as the system's layers are),
# so that a program or a test links exactly the folders it names, before the
# system whose procedures the hosts call. Extra sources (generated ones) may
# follow. Each includes from src/, as every host may include any layer.
function(tav_add_host_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/${folder}/*.cpp)
  add_library(tav_hosts_${folder} OBJECT ${sources} ${ARGN})
  target_include_directories(tav_hosts_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
