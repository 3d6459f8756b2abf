// tests/shell/menu_buttons_test.cpp - every button of every shipped menu, pressed on a small
// drawing with the program's dispatcher: the label is held against the table below (what a
// button with that label must start), the press calls that function or starts that command,
// no press ends in "this function does not exist" or in the prompt of another command, and a
// sub-menu button names a shipped menu.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <QString>

#include "commands/catalogue/catalogue.h"
#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "core/platform.h"
#include "core/process.h"
#include "display/recording_display.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "shell/dispatcher.h"
#include "shell/functions/layer_function.h"
#include "shell/main_screen.h"
#include "shell/menu/menu.h"
#include "shell/menu/picture.h"
#include "shell/screen_display.h"
#include "settings/settings.h"
#include "shell/screen_view.h"
#include "tests/shell/screen_display_fixture.h"

namespace {

namespace fs = std::filesystem;

// What a button with the label starts: built-in function and subcode (20 and the command
// number for a command), and for the functions that run a program or show a file the argument.
struct C_meaning {
    const char* label;
    int function;
    int subcode;
    const char* argument = nullptr;
};

// The labels of the task, settings and pictogram menus. (The pages of the command list
// "befehle" carry the command number in front of its name; sub-menu buttons name a menu.)
const C_meaning meanings[] = {
    {"Beenden", 1, 0}, {"Ganzes Blatt", 2, 0}, {"Vorherige Ansicht", 2, 1}, {"Standardmenü", 3, 0},
    {"Hauptmenü nach Namen", 3, 2}, {"Untermenü auswählen", 3, 3}, {"Zur obersten Gruppe", 4, 0},
    {"Gruppe aus der Auswahl", 4, 1}, {"Untergruppen zeigen", 4, 2}, {"Gruppe verlassen", 4, 3},
    {"Schraffur der Auswahl", 4, 4}, {"Schraffur 45°", 4, 5}, {"Schraffur 135°", 4, 6},
    {"3D-Gruppe aus der Auswahl", 4, 7}, {"Gruppen- hierarchie", 4, 8}, {"Mengen- stückliste", 4, 9},
    {"Aktuelle Gruppe zeigen", 4, 10}, {"Hierarchie mit Attributen", 4, 11},
    {"Mengenstück- liste als Tabelle", 4, 14}, {"Füllfläche der Auswahl", 4, 18}, {"Rasterfang", 5, 0},
    {"Raster zeigen", 5, 1}, {"Rasterabstände", 5, 2}, {"Freies Format", 6, 1}, {"DIN-Format", 6, 2},
    {"Fläche an Blatt anpassen", 6, 3}, {"Plot in eine Datei", 7, 0}, {"Einstellungen speichern", 8, 0},
    {"Einstellungen neu laden", 9, 0}, {"Farbe 1", 10, 1}, {"Farbe 2", 10, 2}, {"Farbe 3", 10, 3},
    {"Farbe 4", 10, 4}, {"Farbe 5", 10, 5}, {"Farbe 6", 10, 6}, {"Farbe 7", 10, 7}, {"Farbe 8", 10, 8},
    {"Volllinie", 10, 96}, {"Strichlinie", 10, 97}, {"Strichpunktlinie", 10, 98}, {"Freihandlinie (Bruchlinie)", 10, 99},
    {"Strich-Zweipunktlinie", 10, 100}, {"Texthöhe", 10, 101}, {"Breitenfaktor", 10, 102}, {"Zeilenabstand", 10, 103},
    {"Zeichenabstand", 10, 104}, {"Linksbündig", 10, 105}, {"Zentriert", 10, 106}, {"Rechtsbündig", 10, 107},
    {"Zeichensatz wählen", 10, 108}, {"Textwinkel", 10, 109}, {"Neigung", 10, 110}, {"Plotfaktor", 10, 112},
    {"Plotschalter 1", 10, 113}, {"Plotmodus 1", 10, 114}, {"Plotmodus 3", 10, 115},
    {"Zeichensatz std", 10, 116}, {"Text eingeben", 10, 117}, {"Auswahl A aus", 10, 119},
    {"Auswahl A ein", 10, 120}, {"Auswahl B aus", 10, 121}, {"Auswahl B ein", 10, 122},
    {"Schraffur- abstand", 10, 123}, {"Schraffur- winkel", 10, 124}, {"Maßtext parallel", 10, 125},
    {"Maßtext waagerecht", 10, 126}, {"Maßtext senkrecht", 10, 127}, {"Kartesisch", 10, 128},
    {"Polar", 10, 129}, {"Nullpunkt 0, 0", 10, 130}, {"Orthogonal ein", 10, 131}, {"Orthogonal aus", 10, 132},
    {"Bogenmittel- punkte zeigen", 10, 133}, {"Zahlenformat 1", 10, 134}, {"Zahlenformat 2", 10, 135},
    {"Zahlenformat 4", 10, 136}, {"Zahlenformat 0", 10, 137}, {"Nachkomma- stellen", 10, 138},
    {"Millimeter", 10, 139}, {"Meter", 10, 140}, {"Kilometer", 10, 141}, {"Zoll", 10, 142},
    {"Maßstab", 10, 143}, {"Plotmodus 2", 10, 144}, {"Plotmodus 4", 10, 145}, {"Symbolfaktor", 10, 146},
    {"Hilfselemente zeigen", 10, 147}, {"Neue als Hilfs- elemente", 10, 148}, {"Pfeil 0", 10, 149},
    {"Pfeil 1", 10, 150}, {"Pfeil 2", 10, 151}, {"Pfeilform 1", 10, 152}, {"Ausgabeformat 1", 10, 153},
    {"Format Wendra", 10, 153}, {"Ausgabeformat 2", 10, 154}, {"Format DXF (Programme)", 10, 154},
    {"Ausgabeformat 3", 10, 155}, {"Format IGES (Programme)", 10, 155}, {"Maßstab :1", 10, 156},
    {"Ausgabeformat 4", 10, 157}, {"Ausgabeformat 5", 10, 158}, {"Digitalisier- schalter 1", 10, 159},
    {"Abstand der Parallelen", 10, 160}, {"Toleranz ein/aus", 10, 161}, {"Zahlenformat 0x20", 10, 162},
    {"NC-Zeichnung", 10, 163}, {"Zahlenformat Bit 0x10", 10, 164}, {"Unterbrechungs- abstand", 10, 166},
    {"Maßtexthöhe", 10, 167}, {"Hilfsmaßlinie", 10, 168}, {"Schraffur- farbe 1", 10, 169},
    {"Schraffur- farbe 2", 10, 170}, {"Schraffur- farbe 3", 10, 171}, {"Schraffur- farbe 4", 10, 172},
    {"Digitalisierer 1", 10, 173}, {"Digitalisierer 4", 10, 174}, {"Digitalisierer 16", 10, 175},
    {"Relative Koordinaten", 10, 176}, {"Textschalter 1", 10, 177}, {"Textschalter 0", 10, 178},
    {"Textschalter 2", 10, 179}, {"Hardcopy 1", 10, 181}, {"Hardcopy 2", 10, 182}, {"Hardcopy 3", 10, 183},
    {"Hardcopy 4", 10, 184}, {"Abstand Linie - Text", 10, 185}, {"Plot versetzen", 10, 186},
    {"Axonometrisch", 10, 187}, {"Plotanzahl", 10, 188}, {"Toleranzform", 10, 190}, {"Rasteranzeige", 10, 192},
    {"Freie Einheit", 10, 194}, {"Maßtext- Zeichensatz", 10, 195}, {"Maßtext- richtung 16", 10, 196},
    {"Stift 0", 10, 197}, {"Stift 1", 10, 198}, {"Stift 2", 10, 199}, {"Stift 3", 10, 200},
    {"Stift 4", 10, 201}, {"Stift 5", 10, 202}, {"Stift 6", 10, 203}, {"Stift 7", 10, 204},
    {"Farbmodus 0", 10, 205}, {"Farbmodus 1", 10, 206}, {"Farbmodus 2", 10, 207},
    {"Hervorhebungs- farbe", 10, 208}, {"Sofort neu zeichnen", 10, 209}, {"Nullen am Ende", 10, 210},
    {"Maßschalter 1", 10, 211}, {"Maßschalter 2", 10, 212}, {"Maßschalter aus", 10, 213},
    {"Pfeilform 2", 10, 214}, {"Pfeil 3", 10, 215}, {"Pfeilform 0", 10, 216}, {"Pfeillage 0", 10, 217},
    {"Pfeillage 1", 10, 218}, {"Pfeillage 2", 10, 219}, {"Pfeillage 3", 10, 220}, {"Anzeigemodus 1", 10, 225},
    {"Anzeigemodus 2", 10, 226}, {"Anzeigemodus 3", 10, 227}, {"Punkteingabe", 10, 228},
    {"Strichlinie lang", 10, 230}, {"Punktlinie", 10, 231}, {"Strich-Zweipunktlinie lang", 10, 232}, {"Strich-Dreipunktlinie lang", 10, 233},
    {"Doppellinie", 10, 234}, {"Zickzacklinie", 10, 235}, {"Wellenlinie", 10, 236}, {"Gleis", 10, 237},
    {"Grenzlinie", 10, 238}, {"Strich-Punktlinie mit Begleitlinie", 10, 239}, {"Böschung", 10, 240}, {"Kreislinie", 10, 241},
    {"Pfeillinie", 10, 242}, {"Strichlinie kurz", 10, 243}, {"Strich-Punktlinie lang", 10, 244},
    {"Importschalter", 10, 245}, {"Eigener Linienstil 19", 10, 246}, {"Eigener Linienstil 20", 10, 247},
    {"Eigener Linienstil 21", 10, 248}, {"Eigener Linienstil 22", 10, 249}, {"Eigener Linienstil 23", 10, 250}, {"Eigener Linienstil 24", 10, 251},
    {"Eigener Linienstil 25", 10, 252}, {"Eigener Linienstil 26", 10, 253}, {"Eigener Linienstil 27", 10, 254}, {"Eigener Linienstil 28", 10, 255},
    {"Eigener Linienstil 29", 10, 256}, {"Eigener Linienstil 30", 10, 257}, {"Eigener Linienstil 31", 10, 258}, {"Eigener Linienstil 32", 10, 259},
    {"Eigener Linienstil 33", 10, 260}, {"Eigener Linienstil 34", 10, 261}, {"Eigener Linienstil 35", 10, 262}, {"Eigener Linienstil 36", 10, 263},
    {"Eigener Linienstil 37", 10, 264}, {"Eigener Linienstil 38", 10, 265}, {"Maßtext- Zeichenabstand", 10, 266},
    {"Automatische Sicherung", 10, 267}, {"Texte skalieren", 10, 268}, {"Höhe folgt der Farbe", 10, 269},
    {"Blechmodus 0", 10, 270}, {"Blechmodus 1", 10, 271}, {"Blechmodus 2", 10, 272}, {"Blechmodus 3", 10, 273},
    {"Blech 0,6", 10, 274}, {"Blech 0,8", 10, 275}, {"Blech 1", 10, 276}, {"Blech 1,2", 10, 277},
    {"Blech 1,5", 10, 278}, {"Blech 2", 10, 279}, {"Blech 2,5", 10, 280}, {"Blech 3", 10, 281},
    {"Blech 4", 10, 282}, {"Blech 5", 10, 283}, {"Blech 6", 10, 284}, {"Blech 8", 10, 285},
    {"Blech 10", 10, 286}, {"Blech 12", 10, 287}, {"Blech 0,3", 10, 288}, {"Blech 0,4", 10, 289},
    {"Blech 0,5", 10, 290}, {"Blech 13", 10, 291}, {"Blech 14", 10, 292}, {"Blech 15", 10, 293},
    {"Blech 16", 10, 294}, {"Blech 17", 10, 295}, {"Blech 18", 10, 296}, {"Blech 19", 10, 297},
    {"Blech 20", 10, 298}, {"Blechdicke 0,01", 10, 299}, {"Blechdicke", 10, 300}, {"Ausgabeformat 7", 10, 301},
    {"Digitalisier- schalter 2", 10, 302}, {"Plotmodus 5", 10, 303}, {"Gruppenschalter", 10, 310},
    {"Maßtextschalter", 10, 311}, {"Koordinaten- tabelle: Zeilen", 10, 312}, {"Eigener Linienstil 39", 10, 313},
    {"Eigener Linienstil 40", 10, 314}, {"Eigener Linienstil 41", 10, 315}, {"Eigener Linienstil 42", 10, 316}, {"Eigener Linienstil 43", 10, 317},
    {"Eigener Linienstil 44", 10, 318}, {"Eigener Linienstil 45", 10, 319}, {"Eigener Linienstil 46", 10, 320}, {"Eigener Linienstil 47", 10, 321},
    {"Eigener Linienstil 48", 10, 322}, {"Eigener Linienstil 49", 10, 323}, {"Eigener Linienstil 50", 10, 324}, {"Eigener Linienstil 51", 10, 325},
    {"Eigener Linienstil 52", 10, 326}, {"Eigener Linienstil 53", 10, 327}, {"Eigener Linienstil 54", 10, 328}, {"Eigener Linienstil 55", 10, 329},
    {"Eigener Linienstil 56", 10, 330}, {"Eigener Linienstil 57", 10, 331}, {"Eigener Linienstil 58", 10, 332}, {"Eigener Linienstil 59", 10, 333},
    {"Eigener Linienstil 60", 10, 334}, {"Winkel in Gon", 10, 335}, {"Winkel in Grad", 10, 336},
    {"Textabstand auf Auswahl", 10, 337}, {"Farbe 9", 10, 338}, {"Farbe 10", 10, 339}, {"Farbe 11", 10, 340},
    {"Farbe 12", 10, 341}, {"Farbe 13", 10, 342}, {"Farbe 14", 10, 343}, {"Farbe 15", 10, 344},
    {"Farbe 16", 10, 345}, {"Schraffur dreht mit", 10, 346}, {"Plotanzahl 2", 10, 347},
    {"Maße drehen mit", 10, 348}, {"Textrahmen 0", 10, 349}, {"Textrahmen 1", 10, 350},
    {"Textrahmen 2", 10, 351}, {"Textrahmen 3", 10, 352}, {"Textrahmen 4", 10, 353},
    {"Über den Drucker", 10, 354}, {"Auf Seiten- größe", 10, 355}, {"Ausgabeformat 9", 10, 356},
    {"Format DWG", 10, 356}, {"Ausgabeformat 3", 10, 357}, {"Füllflächen zeigen", 10, 358},
    {"Maßtext mittig", 10, 359}, {"Vollkreismodus", 10, 360}, {"Fensterauswahl", 10, 361},
    {"Stift 8", 10, 362}, {"Stift 9", 10, 363}, {"Stift 10", 10, 364}, {"Stift 11", 10, 365},
    {"Stift 12", 10, 366}, {"Stift 13", 10, 367}, {"Stift 14", 10, 368}, {"Stift 15", 10, 369},
    {"Stift 16", 10, 370}, {"Stift 17", 10, 371}, {"Stift 18", 10, 372}, {"Stift 19", 10, 373},
    {"Ausgabeformat 2", 10, 375}, {"Farbe 17", 10, 376}, {"Farbe 18", 10, 377}, {"Farbe 19", 10, 378},
    {"Farbe 20", 10, 379}, {"Maßtexte skalieren", 10, 380}, {"Auswahlschalter", 10, 381},
    {"Ausgabeformat 12", 10, 382}, {"Ausgabeformat 10", 10, 383}, {"Format DXF", 10, 383},
    {"Ausgabeformat 11", 10, 384}, {"Format IGES", 10, 384}, {"Einfarbig", 10, 385},
    {"2. Einheit aus", 10, 386}, {"2. Einheit mm", 10, 387}, {"2. Einheit m", 10, 388},
    {"2. Einheit km", 10, 389}, {"2. Einheit Zoll", 10, 390}, {"2. Einheit frei", 10, 391},
    {"Ausgabeformat 9", 10, 392}, {"Plotschalter 2", 10, 393}, {"Grad, Minuten", 10, 394},
    {"2. Maßschalter 1", 10, 395}, {"Ausgabeformat 13", 10, 396}, {"Ausgabeformat 14", 10, 397},
    {"Durchmesser am Kreis", 10, 398}, {"2. Maßschalter 2", 10, 399}, {"Versatz 0;0", 10, 400},
    {"Archivschalter", 10, 401}, {"PDF-Sicherung", 10, 402}, {"Zeichensatz- Editor", 11, 0},
    {"Hauptbild- schalter", 12, 0}, {"Öffnen", 13, 2}, {"Speichern unter", 13, 3},
    {"Verzeichnis löschen", 13, 4}, {"Verzeichnis anlegen", 13, 5}, {"Zeichnung löschen", 13, 6},
    {"Verzeichnis- liste", 13, 7}, {"Austauschdatei löschen", 13, 9}, {"Archiv einlesen", 13, 10},
    {"Verzeichnis archivieren", 13, 11}, {"Verzeichnis wechseln", 13, 13}, {"Verzeichnis zeigen", 13, 14},
    {"Zeichnung einfügen", 13, 15}, {"Notsicherung öffnen", 13, 18}, {"Zwischenablage einfügen", 13, 19},
    {"Liste drucken", 13, 22}, {"An Archiv anhängen", 13, 42}, {"Speichern", 13, 48},
    {"TIFF ausgeben", 13, 88}, {"Ebenennamen schreiben", 13, 90}, {"Ebenennamen lesen", 13, 92},
    {"PDF ausgeben", 13, 74}, {"Verzeichnis als PDF", 13, 95}, {"JPG ausgeben", 13, 97}, {"Exportieren", 13, 109},
    {"DIN-Schrift- feld einfügen", 13, 110}, {"Menü-Editor", 14, 0},
    {"Plot über Plotterskript", 15, 0}, {"Befehl nach Auswahl 0", 16, 0}, {"Befehl nach Auswahl 1", 16, 1},
    {"Befehl nach Auswahl 2", 16, 2}, {"Befehl nach Auswahl 3", 16, 3}, {"Befehl nach Auswahl 4", 16, 4},
    {"Befehl nach Auswahl 5", 16, 5}, {"Befehl nach Auswahl 6", 16, 6}, {"Befehl nach Auswahl 7", 16, 7},
    {"Befehl nach Auswahl 8", 16, 8}, {"Befehl nach Auswahl 9", 16, 9}, {"Befehl nach Auswahl 10", 16, 10},
    {"Befehl nach Auswahl 11", 16, 11}, {"Bildschirm- farben", 17, 14, "qcolormix"},
    {"Befehlszeile", 18, 0, "xterm"}, {"Textdokument zeigen", 19, 0, "arg"},
    {"Attribut- bericht zeigen", 19, 18, "~oracle_hierarchie"},
    {"Hierarchie zeigen", 19, 18, "~gruppen_hierarchie"},
    {"Mengenstück- liste zeigen", 19, 18, "~mengenstueckliste"}, {"Stückliste zeigen", 19, 18, "~stueckliste"},
    {"Vieleck", 20, 1}, {"Linie", 20, 2}, {"Linienzug", 20, 3}, {"Rechteck", 20, 4}, {"Kreis", 20, 5},
    {"Kreis durch 3 Punkte", 20, 6}, {"Bogen", 20, 7}, {"Bogen 3 Punkte", 20, 8},
    {"Bogen durch 3 Punkte", 20, 8}, {"Ellipse", 20, 9}, {"Punkt", 20, 10}, {"Element wählen", 20, 11},
    {"Zoomfenster", 20, 12}, {"Auswahl gespie- gelt kopieren", 20, 13}, {"Auswahl drehen", 20, 14},
    {"Auswahl verschieben", 20, 15}, {"Polygon wählen", 20, 16}, {"Fenster wählen", 20, 17},
    {"Fenster abwählen", 20, 18}, {"Element abwählen", 20, 19}, {"Auswahl kopieren", 20, 20},
    {"Gruppe betreten", 20, 21}, {"Abrunden", 20, 22}, {"Text setzen", 20, 23},
    {"Plotfenster in Datei", 20, 24}, {"Fase", 20, 25}, {"Kreis an zwei Kreise", 20, 27}, {"Tangente", 20, 28},
    {"Tangente an Kreis", 20, 28}, {"Gruppe löschen", 20, 29}, {"Gruppe auflösen", 20, 33}, {"Tangente von Punkt", 20, 30},
    {"Tangente an zwei Kreise", 20, 31}, {"Teilbild öffnen", 20, 32}, {"Strecken", 20, 34},
    {"Strecken (Fenster)", 20, 34}, {"Strecken (Polygon)", 20, 35}, {"Elementdaten ausgeben", 20, 36},
    {"Endpunkt verschieben", 20, 37}, {"Länge absolut ändern", 20, 38}, {"Rasterursprung setzen", 20, 39},
    {"Kreis bemaßen", 20, 40}, {"Kreismaß", 20, 40}, {"Maß", 20, 41}, {"Punkte bemaßen", 20, 41},
    {"Nullpunkt setzen", 20, 42}, {"Kontur wählen", 20, 43}, {"An Schnitt- punkten teilen", 20, 44},
    {"Element löschen", 20, 45}, {"Löschen", 20, 45}, {"Teilstück löschen", 20, 46},
    {"Text einmal ändern", 20, 47}, {"Lot fällen", 20, 48}, {"Mittelsenkrechte", 20, 49},
    {"Achsenkreis", 20, 50}, {"Achsenkreis 3 Punkte", 20, 51}, {"Achsenellipse", 20, 52},
    {"Orthogonal- winkel von Linie", 20, 53}, {"Linien, Bogen bemaßen", 20, 54},
    {"Abrunden zwei Elemente", 20, 55}, {"Abstand messen", 20, 56}, {"Kettenbemaßung", 20, 57},
    {"Kettenmaß", 20, 57}, {"Laufende Bemaßung", 20, 58}, {"Bemaßung löschen", 20, 59},
    {"Gruppe als Teil speichern", 20, 60}, {"Programm- fenster", 20, 62}, {"Text", 20, 63},
    {"Text schreiben", 20, 63}, {"Verschieben", 20, 64}, {"Verschieben und drehen", 20, 64},
    {"Kopieren", 20, 65}, {"Kopieren und drehen", 20, 65}, {"Drehen", 20, 66}, {"Gespiegelt kopieren", 20, 67},
    {"Mehrfach kopieren", 20, 68}, {"Auswahl mehr- fach kopieren", 20, 69}, {"Parallele", 20, 70},
    {"Parallele im Abstand", 20, 70}, {"Elementwerte ändern", 20, 71}, {"Maßstab übernehmen", 20, 72},
    {"Kreis 2 Punkte und Radius", 20, 73}, {"Element auf aktuellen Maßstab", 20, 74},
    {"Elementmaßstab ändern", 20, 75}, {"Pfeillinie", 20, 80}, {"Schnittfenster", 20, 81},
    {"Schnittpolygon", 20, 82}, {"Schraffur löschen", 20, 83}, {"Gruppe von Element betreten", 20, 84},
    {"Maßtext zurücksetzen", 20, 85}, {"Bemaßungsstil anwenden", 20, 86}, {"Maßlinie verschieben", 20, 88},
    {"Länge absolut symmetrisch", 20, 89}, {"Länge ändern", 20, 90}, {"Länge sym- metrisch ändern", 20, 91},
    {"Lücke an Kreuzung", 20, 92}, {"Schraffurwerte", 20, 93}, {"Bemaßung Art 8", 20, 96},
    {"Bemaßung Art 16", 20, 97}, {"Ausschnitt verschieben", 20, 100}, {"Element neu wählen", 20, 101},
    {"Fenster neu wählen", 20, 102}, {"Polygon neu wählen", 20, 103}, {"Winkel zweier Linien", 20, 104},
    {"Winkelmaß", 20, 104}, {"Auf Maß strecken (Polygon)", 20, 108}, {"Äquidistante Kontur", 20, 109},
    {"Auf Maß strecken (Fenster)", 20, 110}, {"Positionsnummer", 20, 114}, {"Maßtext verschieben", 20, 115},
    {"Stützpunkt löschen", 20, 116}, {"Element teilen", 20, 117}, {"Spline", 20, 118},
    {"Stützpunkt verschieben", 20, 119}, {"Spline geschlossen", 20, 120}, {"Spline glätten", 20, 121},
    {"Bezugslinie Flächenmodul", 20, 126}, {"NC-Ansicht: Kurve", 20, 127}, {"NC-Ansicht: Startpunkt", 20, 128},
    {"NC-Ansicht: Bewegung", 20, 129}, {"Stützpunkt einfügen", 20, 130}, {"Kreuzpunkte", 20, 131},
    {"Gerades Rohrstück", 20, 132}, {"Rohrbogen", 20, 133}, {"Gruppe wählen", 20, 134},
    {"Rohrleitung mit Bögen", 20, 135}, {"Rohrleitung mit Ecken", 20, 136}, {"Element in die Ebene", 20, 137},
    {"Auswahl in die Ebene", 20, 138}, {"Element aus der Ebene", 20, 139}, {"Auswahl aus der Ebene", 20, 140},
    {"Außenkontur Flächenmodul", 20, 142}, {"Lochkontur Flächenmodul", 20, 143}, {"Text löschen", 20, 144},
    {"Hilfslinie", 20, 148}, {"Hilfslinien- stück als Linie", 20, 149}, {"Muster übernehmen", 20, 150},
    {"Text kopieren", 20, 151}, {"Text einsetzen", 20, 152}, {"Schraffur auflösen", 20, 158},
    {"Fläche aus der Auswahl", 20, 160}, {"Element nach vorn", 20, 161}, {"Reihenfolge tauschen", 20, 162},
    {"Füllfarbe wechseln", 20, 163}, {"In die aktuelle Gruppe", 20, 164}, {"Plotfenster an Plotter", 20, 165},
    {"Fläche löschen", 20, 166}, {"Flächenwerte", 20, 167}, {"Fläche in einer Gruppe", 20, 168},
    {"Kontur im Fenster wählen", 20, 169}, {"Elementkontur wählen", 20, 170}, {"Wertsymbol setzen", 20, 177},
    {"Wertsymbol mit Text", 20, 178}, {"Wertetext verschieben", 20, 179}, {"Wertetext ändern", 20, 180},
    {"Wertetext wählen", 20, 181}, {"Fenster in die Ablage kopieren", 20, 182},
    {"Ablage gedreht einfügen", 20, 183}, {"Rundungs- radius ändern", 20, 184},
    {"Transformation wiederholen", 20, 185}, {"Wertetext löschen", 20, 186}, {"Winkelhalbierende", 20, 187},
    {"Fenster ausschneiden", 20, 189}, {"Polygon ausschneiden", 20, 190}, {"Auswahl in die Ablage", 20, 191},
    {"Name ändern", 20, 193}, {"Kreis an drei Elemente", 20, 195}, {"Polygon abwählen", 20, 197},
    {"Maßeinheit anwenden", 20, 199}, {"Kreisachsen umschalten", 20, 202},
    {"Ellipsenachsen umschalten", 20, 203}, {"NC-Kette von Bemaßung", 20, 204},
    {"Alles zeigen (Teilbild)", 20, 205}, {"Passung", 20, 211}, {"Passmaß- tabelle", 20, 212},
    {"Passmaßzeile der Bemaßung", 20, 213}, {"Rundung neu aufbauen", 20, 214}, {"Passung entfernen", 20, 215},
    {"Bemaßungsdialog", 20, 216}, {"Abmaße ein/aus", 20, 228}, {"Rechteck: erste Seiten", 20, 240},
    {"Rechteck: letzte Seiten", 20, 241}, {"Kontur als 3D-Gruppe", 20, 247}, {"Spiegeln", 20, 248},
    {"Auswahl spiegeln", 20, 249}, {"Parallele durch Punkt", 20, 262}, {"Äquidistante durch Punkt", 20, 263},
    {"Wahre Größe (Teilbild)", 20, 264}, {"Ablage einfügen", 20, 265}, {"Maßrichtung von Linie", 20, 267},
    {"Text ändern", 20, 272}, {"NC-Rahmen übergeben", 20, 273}, {"Nummer des NC-Rahmens", 20, 274},
    {"Koordinaten- punkt", 20, 277}, {"Ecke bilden", 20, 278}, {"Koordinatenpkt. löschen", 20, 279},
    {"Übergangskreise", 20, 286}, {"Winkelkette 3 Punkte", 20, 287}, {"Winkelkette fortsetzen", 20, 288},
    {"Positionsnr. im Kreis", 20, 289}, {"Koordinaten- bemaßung", 20, 290},
    {"Schreibebene von Element", 20, 291}, {"Maßpfeil anwenden", 20, 292},
    {"Zweite Einheit anwenden", 20, 293}, {"Lage des Dateinamens", 20, 294},
    {"Schraffurfarbe wechseln", 20, 295}, {"Element um- gruppieren", 20, 296},
    {"Auswahl in Gruppe am Punkt", 20, 297}, {"Element in eine Gruppe", 20, 298},
    {"Auswahl in eine Gruppe", 20, 299}, {"Fenster als TIFF", 20, 300}, {"Fenster als PDF", 20, 301},
    {"Fenster als JPG", 20, 302}, {"Elemente der Ebene wählen", 20, 305}, {"Abrunden ohne Kürzen", 20, 306},
    {"Neu zeichnen", 21, 0}, {"neu", 21, 0}, {"Farbe auf Auswahl", 22, 0}, {"Linientyp auf Auswahl", 22, 1},
    {"Maßstab auf Auswahl", 22, 2}, {"Zeichensatz auf Texte", 22, 3}, {"Zeichensatz auf Maße", 22, 4},
    {"Stift auf Auswahl", 22, 5}, {"Texthöhe auf Auswahl", 22, 6}, {"Füllfarbe auf Auswahl", 22, 7},
    {"Textmodus auf Auswahl", 22, 8}, {"Zeilenabstand auf Auswahl", 22, 9},
    {"Zeichenabst. auf Auswahl", 22, 10}, {"Textwinkel auf Auswahl", 22, 11},
    {"Breitenfaktor auf Auswahl", 22, 12}, {"Neigung auf Auswahl", 22, 13},
    {"Textgeometrie auf Auswahl", 22, 14}, {"Maßtexthöhe auf Auswahl", 22, 15},
    {"Maßtextbreite auf Auswahl", 22, 16}, {"Maßschalter auf Auswahl", 22, 17},
    {"Schraffur auf Auswahl", 22, 18}, {"Textgeometrie auf alle Texte", 22, 19}, {"Symbolname", 23, 0},
    {"Auswahl zeigen", 30, 0}, {"Auswahl aufheben", 31, 0}, {"Auswahl löschen", 32, 0}, {"Neu", 43, 0},
    {"Neue Zeichnung", 43, 0}, {"Alle Hilfs- linien löschen", 44, 0}, {"Alle Punkte löschen", 44, 1},
    {"Alle Hilfs- elemente löschen", 44, 2}, {"Auswahl ausgeben", 49, 0}, {"Rahmen der Auswahl", 49, 1},
    {"Gruppen mit Rahmen", 49, 2}, {"Fläche und Schwerpunkt", 49, 3}, {"Elemente ausgeben", 49, 4},
    {"Stablänge der Gruppen", 49, 5}, {"Umrissrahmen", 49, 6}, {"Ebenenfenster", 50, 0},
    {"Ebenen- belegung", 50, 1}, {"Schreibebene", 50, 2}, {"Ebene verschieben", 50, 3},
    {"Ebene kopieren", 50, 4}, {"Ebene löschen", 50, 5}, {"Auswahl auf eine Ebene", 50, 6},
    {"Ebenennamen löschen", 50, 7}, {"Angehängte Namen entfernen", 50, 8}, {"Ebenennamen übernehmen", 50, 9},
    {"Vorgabe-Ebene Bemaßung", 50, 10}, {"Vorgabe-Ebene Schraffur", 50, 11}, {"Vorgabe-Ebene Text", 50, 12},
    {"Maße auf ihre Ebene", 50, 13}, {"Schraffuren auf ihre Ebene", 50, 14}, {"Texte auf ihre Ebene", 50, 15},
    {"Vorgabe-Ebene Pelmatronik", 50, 16}, {"Pelmatronik auf ihre Ebene", 50, 17},
    {"Doppelte auf eine Ebene", 50, 18}, {"Alle Ebenen zeigen", 50, 23}, {"Ebenen 1 bis 9 bearbeiten", 50, 24},
    {"Linientyp- Ebenentabelle", 50, 25}, {"Linientyp- Tabelle anwenden", 50, 26}, {"Fadenkreuz", 51, 0},
    {"Plotauftrag entfernen", 52, 0}, {"Flächenmodul", 53, 0}, {"NC", 54, 0}, {"Bohrbilder", 56, 1, "schrauben"},
    {"Bohrbild- Untermenü", 56, 1, "schrauben"},
    // The fastener menu "schrauben": the parts of the assembly, its view and the placing.
    {"Sechskant- schraube DIN 933", 55, 3, "schraubeDIN933"}, {"Sechskant- schraube DIN 931", 55, 3, "schraubeDIN931"},
    {"Zylinder- schraube DIN 912", 55, 3, "schraubeDIN912"}, {"Senk- schraube DIN 7991", 55, 3, "schraubeDIN7991"},
    {"Sechskant- schraube DIN 601", 55, 3, "schraubeDIN601"}, {"Bohrbild neu beginnen", 55, 7},
    {"Scheibe DIN 125 unter dem Kopf", 55, 2, "1schraubeDIN125"}, {"ohne Scheibe unter dem Kopf", 55, 2, "0schraubeDIN125"},
    {"Federring DIN 127 am Kopf", 55, 2, "1schraubeDIN127"}, {"ohne Feder- ring am Kopf", 55, 2, "0schraubeDIN127"},
    {"Scheibe DIN 125 an der Mutter", 55, 1, "1schraubeDIN125"}, {"ohne Scheibe an der Mutter", 55, 1, "0schraubeDIN125"},
    {"Mutter DIN 555", 55, 1, "1schraubeDIN555"}, {"ohne Mutter", 55, 1, "0schraubeDIN555"},
    {"Mittellinien ein", 55, 5, "1"}, {"Mittellinien aus", 55, 5, "0"}, {"Aufriss", 55, 4, "AUFRISS"},
    {"Seitenriss", 55, 4, "SEITENRISS"}, {"Grundriss", 55, 4, "GRUNDRISS"}, {"Mutterriss", 55, 4, "MUTTERRISS"},
    {"Sackloch", 55, 6}, {"Bohrbild setzen", 55, 8}, {"Löschen zurücknehmen", 60, 0}, {"Hardcopy", 61, 0},
    {"Hardcopy 2", 62, 0}, {"Digitalisier- tasten", 63, 0}, {"Letztes Element zurück", 64, 0},
    {"Rückgängig", 64, 0}, {"Auswahlbefehl", 65, 0}, {"Gruppen geschlossen", 67, 0}, {"Nicht belegt", 68, 0},
    {"Koordinaten- tabelle", 69, 0}, {"Keine Funktion", 70, 0}, {"Konstruktion ausführen", 71, 0},
    {"NC-Bohren 1", 72, 0}, {"NC-Bohren 2", 73, 0}, {"NC-Bohren 3", 74, 0}, {"NC-Bohren 4", 75, 0},
    {"NC-Bohren 5", 76, 0}, {"NC-Bohren 6", 77, 0}, {"Pfeilart auf Bemaßungen", 78, 0},
    {"Axonometrie ein", 84, 0}, {"Ebene i-k", 84, 1}, {"Ebene j-k", 84, 2}, {"Ebene i-j", 84, 3},
    {"Achsenwinkel", 84, 4}, {"Rohr- Biegefaktor", 85, 0}, {"Rohr- Mittellinie", 86, 0},
    {"Rohr- Fangschalter", 87, 0}, {"Symbol- schraffur", 88, 0}, {"Füllfarbe wählen", 92, 0},
    {"Plot an das Gerät", 93, 0}, {"Profilstäbe", 95, 1}, {"Wertetext- Zeichnung", 96, 0},
    {"Wertanzeige mit Wert", 97, 0}, {"Wertanzeige Text", 97, 1}, {"Wertanzeige nur Wert", 97, 2},
    {"Auswahl trans- formieren", 99, 0}, {"Transformation wiederholen", 100, 0},
    {"Teilbilder auffrischen", 101, 0}, {"Bemaßungsmodus der Auswahl", 102, 0}, {"Ankerart 0", 104, 0},
    {"Ankerart 1", 104, 1}, {"Ankerart 2", 104, 2}, {"Ankerart 3", 104, 3}, {"Blech- abwicklung", 105, 0},
    {"Keine Funktion (2)", 107, 0}, {"Alles zeigen", 109, 0}, {"ISO-Passung H7", 110, 0, "H7"},
    {"Passungs- tabelle", 111, 0}, {"Passung als Abmaße", 111, 1}, {"Alles wählen", 113, 0}, {"Keine Funktion (3)", 114, 0},
    {"Keine Funktion (Anwendung)", 115, 0}, {"Wahre Größe", 116, 0}, {"Maßrichtung von Linie", 117, 0},
    {"Sonderlinie 1", 118, 1}, {"Sonderlinie 2", 118, 2}, {"Sonderlinie 3", 118, 3}, {"Sonderlinie 4", 118, 4},
    {"Sonderlinie 5", 118, 5}, {"Sonderlinie 6", 118, 6}, {"Sonderlinie 7", 118, 7}, {"Sonderlinie 8", 118, 8},
    {"Sonderlinie 9", 118, 9}, {"Sonderlinie 10", 118, 10}, {"Sonderlinie 11", 118, 11},
    {"Sonderlinie 12", 118, 12}, {"Plotbefehl", 7, 0}, {"Referenz- zeichnung", 120, 0}, {"Messen", 121, 0},
    {"PDM-Zeich- nungsrahmen", 122, 0}, {"Referenz- zeichnung 2", 123, 0}, {"Stückliste", 124, 0},
    {"Maßketten- bericht", 125, 0}, {"In das Blatt einpassen", 126, 0}, {"Maßstab auffrischen", 127, 0},
    {"Gewählte Texte löschen", 128, 0}, {"Gewählte Maße löschen", 129, 0}, {"Schriftfeld ausfüllen", 130, 0},
    {"Schriftfeld- Editor", 132, 0}, {"Gewählte Flä- chen löschen", 133, 0},
    {"Schriftfeld (Variante)", 134, 0}, {"PDM-Kopplung", 135, 0},

};

// Commands whose first question names what it asks for.
const std::map<int, const char*> first_question_words = {
    {2, "Linie"}, {5, "Kreis"}, {40, "Kreis"}, {59, "Bema"}, {83, "Schraffur"}, {43, "Kontur"},
};

// The hatch and fill functions that work on the selection.
bool works_on_the_selection(int function, int subcode) {
    return (function == 4 && (subcode == 4 || subcode == 5 || subcode == 6 || subcode == 18)) || function == 88;
}

// The inputs of a point question: their steps' prompts name what the buttons do.
bool asks_a_point(const C_input* input) {
    return dynamic_cast<const C_point_input*>(input) || dynamic_cast<const C_xy_point_input*>(input) ||
           dynamic_cast<const C_dimension_point_input*>(input);
}

// Functions that end the program, open modal windows or run a shell: their buttons are held
// against the table but not pressed.
bool pressed_here(int function, int subcode) {
    if (function == 1 || function == 3 || function == 18 || function == 130 || function == 134) return false;
    return !(function == 50 && subcode == 0);
}

// Passes every call on to the dispatcher and keeps the first.
struct Forward : C_event_sink {
    C_dispatcher* to = nullptr;
    std::vector<std::tuple<int, int, std::string>> calls;
    int call(int f, int s, const char* a) override {
        calls.emplace_back(f, s, a ? a : "");
        return pressed_here(f, s) && to ? to->call(f, s, a) : 0;
    }
    int callNamed(const char*, const char*) override { return 0; }
};

std::string utf8(const std::string& latin1) {
    return QString::fromLatin1(latin1.c_str()).toStdString();
}

// The name of a button as its record holds it, without the blanks around it.
std::string label_of(const C_picture& b) {
    return QString::fromLatin1(b.name().c_str()).trimmed().toStdString();
}

class Menu_buttons : public Screen_display_test {
protected:
    void SetUp() override {
        Screen_display_test::SetUp();
        openScreen(400, 300);
        useScreenView();
        // No program can start: none beside us, an empty search path.
        fs::create_directories(root_ / "no-programs");
        set_executable_directory_for_testing((root_ / "no-programs").string());
        const char* path = std::getenv("PATH");
        kept_path_ = path ? path : "";
        setenv("PATH", (root_ / "no-programs").c_str(), 1);
        dispatcher_ = std::make_unique<C_dispatcher>();
        ASSERT_EQ(dispatcher_->init(), 0);
        forward_.to = dispatcher_.get();
    }
    void TearDown() override {
        dispatcher_.reset();
        setenv("PATH", kept_path_.c_str(), 1);
        set_executable_directory_for_testing("");
        restoreView();
        C_database::instance = &database_;
        drawing_.reset();
        layer_dialog_open = false;
        Screen_display_test::TearDown();
    }
    // A fresh small drawing: a closed rectangle, a circle in it, the rectangle selected.
    void freshDrawing() {
        C_database::instance = &database_;
        drawing_ = std::make_unique<C_database>();
        C_database::instance = drawing_.get();
        const C_point c[4] = {{10, 10}, {110, 10}, {110, 80}, {10, 80}};
        for (int i = 0; i < 4; ++i) {
            auto* l = new CLINE(c[i], c[(i + 1) % 4]);
            drawing_->insert(l);
            drawing_->select(l);
        }
        drawing_->insert(new CARC(C_point(60, 45), 20.0));
    }

    std::string kept_path_;
    std::unique_ptr<C_dispatcher> dispatcher_;
    std::unique_ptr<C_database> drawing_;
    Forward forward_;
};

TEST_F(Menu_buttons, EveryButtonStartsWhatItsLabelNames) {
    std::multimap<std::string, const C_meaning*> byLabel;
    for (const C_meaning& m : meanings) byLabel.emplace(m.label, &m);
    const fs::path dir = fs::path(WENDRA_SOURCE_DIR) / "data" / "menu";
    int files = 0, buttons = 0, pressed = 0;
    for (const std::string& name : list_regular_files(dir.string())) {
        if (name.rfind("me_", 0) == 0) continue;   // the menu editor's own control menus
        SCOPED_TRACE(name);
        ++files;
        freshDrawing();
        C_menu menu(1);
        menu.setDispatcher(&forward_);
        menu.makeSlotWidget(0, 0, 0, 1000, 137);
        menu.setMenuHeight(137);
        std::ifstream in(dir / name, std::ios::binary);
        ASSERT_EQ(menu.readButtons(0, in, 0, name.c_str()), 0);
        for (C_picture* b : menu.buttons(0)) {
            ++buttons;
            const std::string label = label_of(*b);
            const int f = b->function(), s = b->subcode();
            const std::string argument = b->argument();
            SCOPED_TRACE(label + " (" + std::to_string(f) + " " + std::to_string(s) + " " + argument + ")");
            // The label's meaning.
            if (f == 3 && s == 1) {
                EXPECT_TRUE(fs::exists(dir / argument)) << "no menu " << argument;
            } else if (name.rfind("befehle", 0) == 0) {
                EXPECT_EQ(f, 20);
                EXPECT_EQ(s, std::atoi(label.c_str())) << "the number in front of the name";
            } else {
                bool known = false, same = false;
                for (auto [it, end] = byLabel.equal_range(label); it != end; ++it) {
                    known = true;
                    const C_meaning& m = *it->second;
                    same = same || (m.function == f && m.subcode == s && (!m.argument || argument == m.argument));
                }
                EXPECT_TRUE(known) << "a label the table does not know";
                EXPECT_TRUE(!known || same) << "starts something other than its label names";
            }
            if (!pressed_here(f, s)) continue;
            // The press, on a fresh drawing, from the idle command.
            freshDrawing();
            dispatcher_->call(20, 0, "arg");
            sink_.clear();
            forward_.calls.clear();
            b->press();
            ++pressed;
            ASSERT_FALSE(forward_.calls.empty()) << "the press called nothing";
            EXPECT_EQ(std::get<0>(forward_.calls.front()), f);
            EXPECT_EQ(std::get<1>(forward_.calls.front()), s);
            for (int n : sink_.boxNumbers()) EXPECT_NE(n, 49) << "the press ends in: no such function";
            std::unique_ptr<C_asm> own(f == 20 ? make_command(s) : nullptr);
            if (own) {
                C_asm* now = dispatcher_->currentAction();
                ASSERT_NE(now, nullptr);
                if (now == dispatcher_->suspendedAction() || typeid(*now) != typeid(*own)) {
                    // A one-shot command may be done at once and give the suspended one back.
                    EXPECT_EQ(own->kind(), 0) << "another command runs";
                } else if (own->stepCount() > 0 && own->step(0) && own->step(0)->prompt) {
                    const std::string prompt = utf8(sink_.promptText().str());
                    const std::string asked = utf8(own->step(0)->prompt->shownText());
                    EXPECT_NE(prompt.find(asked), std::string::npos) << "the prompt is not the command's: " << prompt;
                    auto word = first_question_words.find(s);
                    if (word != first_question_words.end()) {
                        EXPECT_NE(prompt.find(word->second), std::string::npos) << "the first question: " << prompt;
                    }
                    if (const int buttons = own->step(0)->input ? own->step(0)->input->buttonsMessage() : 0) {
                        EXPECT_NE(prompt.find(utf8(C_message(buttons).text())), std::string::npos)
                            << "the buttons are not named: " << prompt;
                    }
                }
            }
            dispatcher_->call(20, 0, "arg");
            if (works_on_the_selection(f, s)) {
                // Pressed again with nothing selected: it says so.
                freshDrawing();
                drawing_->clearSelection();
                dispatcher_->call(20, 0, "arg");
                sink_.clear();
                b->press();
                EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{708}) << "an empty selection goes unsaid";
                dispatcher_->call(20, 0, "arg");
            }
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_GT(buttons, 1100);
    EXPECT_GT(pressed, 1000);
}

// Every point question of every command, at every step, names the buttons after its prompt,
// also in the prompt line; the prompt texts of two commands that ask different things differ.
TEST_F(Menu_buttons, EveryPointQuestionNamesTheButtons) {
    int questions = 0;
    for (int n = 0; n < command_count; ++n) {
        std::unique_ptr<C_asm> command(make_command(n));
        if (!command) continue;
        for (int i = 0; i < command->stepCount(); ++i) {
            const C_asm_step* step = command->step(i);
            if (!step || !asks_a_point(step->input)) continue;
            ++questions;
            EXPECT_NE(step->input->buttonsMessage(), 0) << "command " << n << " step " << i;
        }
    }
    EXPECT_GT(questions, 100);
    // The prompt line holds the whole question with its buttons, however long.
    freshDrawing();
    dispatcher_->call(20, 0, "arg");
    sink_.clear();
    dispatcher_->call(20, 5, "");   // circle: its centre, then a point on it
    dispatcher_->manager().event(1002, C_point(200, 200));
    const std::string prompt = utf8(sink_.promptText().str());
    EXPECT_NE(prompt.find(utf8(C_message(settings.fullCircleMode() ? 1107 : 1106).text())), std::string::npos) << prompt;
    EXPECT_NE(prompt.find(utf8(C_message(buttons_left_catches).text())), std::string::npos) << prompt;
    dispatcher_->call(20, 0, "arg");
}

} // namespace
