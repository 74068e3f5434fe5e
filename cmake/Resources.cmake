# velq_resources(TARGET SCRIPTS script.rc... [MODULE name] [INCLUDES dir...]): compiles the scripts with
# velqrc at build time into an OBJECT library TARGET that registers their resources with the kernel.
# Object libraries always link whole, so the registration cannot be dropped. MODULE names a library's
# own table (GetModuleHandle(name)); without it the resources are the program's. Scripts and includes
# are taken relative to the current source folder; velqrc reports every file it read, so changing any
# of them reruns it.
function(velq_resources target)
  cmake_parse_arguments(ARG "" "MODULE" "SCRIPTS;INCLUDES" ${ARGN})
  if(NOT ARG_SCRIPTS)
    message(FATAL_ERROR "velq_resources(${target}): no SCRIPTS given")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(scripts)
  foreach(script ${ARG_SCRIPTS})
    get_filename_component(path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND scripts ${path})
  endforeach()
  set(args -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR})
  foreach(dir ${ARG_INCLUDES})
    get_filename_component(path ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args -I ${path})
  endforeach()
  if(ARG_MODULE)
    list(APPEND args --module ${ARG_MODULE})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND velqrc ${args} -o ${out} --depfile ${out}.d ${scripts}
    DEPENDS velqrc ${scripts}
    DEPFILE ${out}.d
    COMMENT "Compiling resources for ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${out})
  target_link_libraries(${target} PUBLIC velq_kernel)
endfunction()
