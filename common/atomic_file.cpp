#include "common/atomic_file.h"

#include <cerrno>
#include <string>

namespace norvesta {

std::string errno_text(int value) {
    switch (value) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "no queda espacio en el disco";
    case EROFS: return "el disco o la carpeta es de solo lectura";
    case EACCES:
    case EPERM: return "no tenés permiso para escribir ahí";
    case ENOENT:
    case ENOTDIR: return "la carpeta no existe";
    case EISDIR: return "ya hay una carpeta con ese nombre";
    case ENAMETOOLONG: return "el nombre o la ruta es demasiado largo";
    case EFBIG: return "el archivo supera el tamaño que el sistema permite";
    case EIO: return "error de lectura o escritura del disco";
    case ELOOP: return "la ruta tiene demasiados enlaces";
    case EEXIST: return "ya existe un archivo con ese nombre";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    default: return "error del sistema " + std::to_string(value);
    }
}

bool is_temporary_of(std::string_view file_name, std::string_view target_name) {
    // "." target "." digits "-" digits ".tmp"
    if (file_name.size() < target_name.size() + 8 || file_name.front() != '.')
        return false;
    std::string_view rest = file_name.substr(1);
    if (rest.substr(0, target_name.size()) != target_name)
        return false;
    rest.remove_prefix(target_name.size());
    if (rest.empty() || rest.front() != '.' || !rest.ends_with(".tmp"))
        return false;
    rest = rest.substr(1, rest.size() - 5);
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
        return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return false;
    return true;
}

}  // namespace norvesta
