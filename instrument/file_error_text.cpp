/*
 * Maps an error number to a short Czech phrase; the caller hands the number in, so errno itself is
 * not read here.
 */
#include "instrument/file_error_text.h"

#include <cerrno>
#include <cstring>

QString FileErrorText(int ErrorNumber) {
  switch (ErrorNumber) {
  case ENOENT:
    return QStringLiteral("složka neexistuje");
  case ENOTDIR:
    return QStringLiteral("část cesty není složka");
  case EACCES:
  case EPERM:
    return QStringLiteral("chybí oprávnění k zápisu");
  // A used-up quota also reads as a full disk, though the disk may have room left.
  case ENOSPC:
  case EDQUOT:
    return QStringLiteral("disk je plný");
  case EROFS:
    return QStringLiteral("systém souborů je jen pro čtení");
  case EFBIG:
    return QStringLiteral("soubor je příliš velký");
  case EISDIR:
    return QStringLiteral("je to složka, ne soubor");
  case ENXIO:
    // Opening a FIFO that no process reads from.
    return QStringLiteral("z roury nikdo nečte");
  case EPIPE:
    return QStringLiteral("čtenář roury skončil");
  case ENAMETOOLONG:
    return QStringLiteral("jméno souboru je příliš dlouhé");
  case EIO:
    return QStringLiteral("chyba čtení nebo zápisu na zařízení");
  default:
    // strerror may reuse its buffer on the next call; the QString holds its own converted copy.
    return QString::fromLocal8Bit(std::strerror(ErrorNumber));
  }
}
