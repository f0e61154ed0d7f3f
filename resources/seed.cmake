# Seed databases: every folder resources/schema/<name>/ becomes <name>.sqlite, built from its
# *.sql files in name order. The result is written under the build tree and copied into
# resources/Documents/ (git-ignored), the seed Documents folder that the client copies into
# a fresh installation and that the bundle lookup "../Documents/<name>" finds.
find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)

set(TSR_SEED_SCRIPT ${PROJECT_SOURCE_DIR}/tools/seeddb/BuildSeedDatabase.cmake)
file(GLOB tsr_schema_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/schema/*)
set(tsr_seed_outputs)
foreach(d ${tsr_schema_dirs})
  if(NOT IS_DIRECTORY ${d})
    continue()
  endif()
  get_filename_component(name ${d} NAME)
  file(GLOB sqls CONFIGURE_DEPENDS ${d}/*.sql)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/Documents/${name}.sqlite)
  set(installed ${CMAKE_CURRENT_SOURCE_DIR}/Documents/${name}.sqlite)
  add_custom_command(
    OUTPUT ${out} ${installed}
    COMMAND ${CMAKE_COMMAND} -DSQLITE3=${SQLITE3_EXECUTABLE} -DSCHEMA_DIR=${d}
            -DOUTPUT=${out} -DINSTALL=${installed} -P ${TSR_SEED_SCRIPT}
    DEPENDS ${sqls} ${TSR_SEED_SCRIPT}
    COMMENT "Seed database ${name}.sqlite"
    VERBATIM)
  list(APPEND tsr_seed_outputs ${out} ${installed})
endforeach()

add_custom_target(tsr_seed_databases ALL DEPENDS ${tsr_seed_outputs})
# Everything that links the client may open the seed databases, so build them first.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL add_dependencies tsr_client tsr_seed_databases)
