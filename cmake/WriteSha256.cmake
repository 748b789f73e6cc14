# Writes the SHA-256 of FILE to OUTPUT in the form `sha256sum -c` checks: "<digest>  <file name>".
file(SHA256 "${FILE}" digest)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${OUTPUT}" "${digest}  ${name}\n")
