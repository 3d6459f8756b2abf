// core/system_reason.cpp - German texts of the errno values a file operation meets.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system_reason.h"

#include <cerrno>
#include <cstring>

std::string german_system_reason(int errnum) {
    switch (errnum) {
    case ENOSPC: return "Auf dem Ger\u00e4t ist kein Speicherplatz mehr verf\u00fcgbar";
    case EDQUOT: return "Der zugewiesene Plattenplatz (Quota) ist ersch\u00f6pft";
    case EFBIG: return "Die Datei ist zu gro\u00df";
    case EIO: return "Eingabe-/Ausgabefehler";
    case EROFS: return "Das Dateisystem ist nur lesbar";
    case EACCES: return "Keine Berechtigung";
    case EPERM: return "Die Operation ist nicht erlaubt";
    case ENOENT: return "Die Datei oder der Ordner ist nicht vorhanden";
    case ENOTDIR: return "Ein Teil des Pfades ist kein Ordner";
    case EISDIR: return "Es ist ein Ordner";
    case EEXIST: return "Die Datei ist schon vorhanden";
    case ENAMETOOLONG: return "Der Dateiname ist zu lang";
    case ELOOP: return "Zu viele Stufen symbolischer Verkn\u00fcpfungen";
    case EMFILE:
    case ENFILE: return "Zu viele offene Dateien";
    case ENOMEM: return "Nicht genug Hauptspeicher";
    case EBUSY: return "Das Ger\u00e4t oder die Datei ist belegt";
    case ETXTBSY: return "Die Programmdatei ist belegt";
    case EXDEV: return "Die Datei liegt auf einem anderen Dateisystem";
    case EINVAL: return "Ung\u00fcltiges Argument";
    case EPIPE: return "Der Empf\u00e4nger der Daten ist beendet";
    case ESTALE: return "Die Netzwerkdatei ist nicht mehr g\u00fcltig";
    default: break;
    }
    return std::string(std::strerror(errnum)) + " (Fehler " + std::to_string(errnum) + ")";
}
