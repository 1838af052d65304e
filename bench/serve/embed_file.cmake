# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_file.cmake
# Writes a C++ file defining `extern const char SYMBOL[]` (the file's bytes
# and a closing NUL) and `extern const unsigned long SYMBOL_size`, so that
# the program carries the file and never reads it at run time.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "// Made by bench/serve/embed_file.cmake from ${INPUT}; do not edit.\n"
  "namespace gaugebench {\n"
  "extern const char ${SYMBOL}[] = {${bytes} 0};\n"
  "extern const unsigned long ${SYMBOL}_size = ${size};\n"
  "}\n")
