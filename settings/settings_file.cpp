// settings/settings_file.cpp - the settings file "~/defaults/Pdefaults": the table of its keys
// in file order, the reader and the writer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "core/format.h"
#include "core/platform.h"

namespace {

/// How a setting line is written: "%d\t%d\t\t# %s", "%d\t%f\t# %s", "%d\t%s\t# %s" and
/// "%d\t%s\t\t# %s".
enum class T_line : std::uint8_t { integer, real, text, text_wide };

/// What the member behind a key is.
enum class T_storage : std::uint8_t { i32, i16, u8, f64, f32, text };

enum : std::uint8_t {
    degrees = 1,       ///< radians in memory, degrees in the file
    blank_after = 2,   ///< an empty line follows
    read_only = 4,     ///< read, never written
};

template <class T>
constexpr T_storage storage_of() {
    if constexpr (std::is_same_v<T, int>) return T_storage::i32;
    else if constexpr (std::is_same_v<T, std::int16_t>) return T_storage::i16;
    else if constexpr (std::is_same_v<T, std::uint8_t>) return T_storage::u8;
    else if constexpr (std::is_same_v<T, double>) return T_storage::f64;
    else if constexpr (std::is_same_v<T, float>) return T_storage::f32;
    else {
        static_assert(std::is_same_v<T, C_string>, "a setting is a number or a text");
        return T_storage::text;
    }
}

struct Field {
    T_storage storage;
    void* (*at)(C_settings&);
};

struct Section {
    const char* title;
    int stars;
};

constexpr Section sections[] = {
    {"***   allgemeine Defaults   ***", 34},
    {"***   Plotten   ***", 19},
    {"***   Bemassung   ***", 25},
    {"***   Text   ***", 16},
    {"***   Ebenen   ***", 20},
    {"***   DXF, DWG, TIF, PDF, JPG   ***", 36},
    {"***   Raster   ***", 19},
    {"***   Axonometrie   ***", 26},
    {"***   Anlagenplanung   ***", 29},
    {"***   MORLEX   ***", 22},
    {"***   Pro*File   ***", 20},
    {"***   Digitalisierer (nur UNIX)  ***", 37},
    {"***   sonstiges (nur UNIX)  ***", 34},
};

constexpr double pi = 3.141592653589793;
constexpr double to_radians = 0.017453292519943295;
constexpr float to_radians_float = 0.017453292f;

// A field must begin with a number; what follows the number is ignored, as the C conversions do.
bool parse_int(const C_string& field, long& value) {
    const char* text = field.text();
    char* end = nullptr;
    value = c_strtol(text, &end, 10);
    return end != text;
}

bool parse_real(const C_string& field, double& value) {
    const char* text = field.text();
    char* end = nullptr;
    value = c_strtod(text, &end);
    return end != text && std::isfinite(value);
}

int clamp_int(long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// A text value ends at a TAB or a line end: those would split the line when it is read.
std::string_view value_text(const C_string& s) {
    const char* t = s.text();
    return std::string_view(t, std::strcspn(t, "\t\r\n"));
}

}  // namespace

class C_settings_file {
public:
    struct Row {
        std::int16_t key;
        std::int8_t section;
        T_line line;
        std::uint8_t flags;
        Field field;
        const char* comment;
    };

    static const Row* rows(int& count);
    static const Row* find(int key);
    static void read(C_settings& s, std::string_view text);
    static std::string write(const C_settings& s);

private:
    struct Read_state {
        double corners[4] = {0.0, 0.0, 420.0, 297.0};   // keys 23 to 26
        int pens = 0;                                   // key-106 lines taken
        int layerIndex = -1;                            // set by key 70
    };
    static void readLine(C_settings& s, const C_string& line, Read_state& state);
    static void store(C_settings& s, const Row& row, long integer, double real, const C_string& text,
                      Read_state& state);
    static void writeRow(std::string& out, const C_settings& s, const Row& row);
};

#define FIELD(e)                                                                                    \
    Field {                                                                                         \
        storage_of<std::remove_cvref_t<decltype(std::declval<C_settings&>().e)>>(),                 \
            [](C_settings& s) -> void* { return &s.e; }                                             \
    }

const C_settings_file::Row* C_settings_file::rows(int& count) {
    // In file order; keys 70 and 71 stand for the pairs of the layer colour table, key 106 for
    // the twenty pen widths.
    static const Row table[] = {
        {3, 0, T_line::real, 0, FIELD(origin_.x), "Nullpunkt: X-Koordinate"},
        {4, 0, T_line::real, 0, FIELD(origin_.y), "Nullpunkt: Y-Koordinate"},
        {20, 0, T_line::real, 0, FIELD(attributes_.scale), "Masstab (1:n)"},
        {23, 0, T_line::real, 0, FIELD(drawingArea_.min.x), "linke untere Ecke: X-Koordinate"},
        {24, 0, T_line::real, 0, FIELD(drawingArea_.min.y), "linke untere Ecke: Y-Koordinate"},
        {25, 0, T_line::real, 0, FIELD(drawingArea_.max.x), "rechte obere Ecke: X-Koordinate"},
        {26, 0, T_line::real, 0, FIELD(drawingArea_.max.y), "rechte obere Ecke: Y-Koordinate"},
        {21, 0, T_line::real, blank_after, FIELD(symbolFactor_), "Symbolfaktor"},
        {5, 0, T_line::real, degrees, FIELD(hatch_.angle), "Schraffurwinkel"},
        {6, 0, T_line::real, 0, FIELD(hatch_.distance), "Schraffurabstand"},
        {155, 0, T_line::integer, 0, FIELD(hatchColourChoice_), "Schraffurfarbe: 0=gemaess sonstiger Farbauswahl, 1...n=Schraffurfarbe"},
        {178, 0, T_line::integer, blank_after, FIELD(fillColour_), "Farbe f\xfcr Funktion Fl\xe4" "che f\xfcllen (0-20)"},
        {7, 0, T_line::real, 0, FIELD(filletRadius_), "Rundungsradius"},
        {86, 0, T_line::real, 0, FIELD(chamferLength_), "Fase: Laenge"},
        {87, 0, T_line::real, degrees | blank_after, FIELD(chamferAngle_), "Fase: Winkel"},
        {27, 0, T_line::real, 0, FIELD(offsetDistance_), "Aequidistante: Abstand"},
        {28, 0, T_line::real, blank_after, FIELD(interruptionDistance_), "Unterbrechung: Abstand"},
        {99, 0, T_line::real, 0, FIELD(zoomFactor_), "Faktor fuer Zoomen auf Originalgroesse"},
        {100, 0, T_line::integer, 0, FIELD(echoBoxLimit_), "Anzahl der Elemente im Symbol > n => Echodarstellung als Box"},
        {109, 0, T_line::integer, 0, FIELD(copyWarning_), "Warnung bei Kopieren ohne Gruppenschalter: 0=nein, 1=ja"},
        {130, 0, T_line::integer, 0, FIELD(cutPasteAreas_), "farbige Flaechen bei Cut&Paste beruecksichtigen: 0=nein, 1=ja"},
        {133, 0, T_line::integer, blank_after, FIELD(snapRadius_), "Fangradius fuer Cursor: 1=klein, 2=mittel, 3=gross"},
        {91, 0, T_line::integer, 0, FIELD(coordinateTableRows_), "Koordinatentabelle: max. Zeilenzahl"},
        {139, 0, T_line::integer, 0, FIELD(tableEditing_), "Koordinatentabelle/Stueckliste bearbeiten: 0=im Editor, 1=in Excel"},
        {140, 0, T_line::integer, 0, FIELD(severalTables_), "mehrere Koordinatentabellen: 0=nein, 1=ja"},
        {157, 0, T_line::integer, blank_after, FIELD(circleDimension_), "Koordinatentabelle: Masswert Kreis/-bogen: 0=Durchmesser, 1=Radius"},
        {92, 0, T_line::integer, 0, FIELD(autosaveMinutes_), "Autosave: Zeit in Minuten"},
        {150, 0, T_line::integer, 0, FIELD(autosaveMode_), "Autosave-Dateien speichern: 1=unter <Zeichnungsname>.auto, 2=in eigenem Ordner"},
        {180, 0, T_line::text, 0, FIELD(folders_[6]), "Ordner fuer Autosave-Dateien"},
        {189, 0, T_line::integer, 0, FIELD(saveReminderMinutes_), "nach \"n\" Minuten Meldung \"Bitte speichern\" ausgeben (n=0: keine Meldung)"},
        {124, 0, T_line::integer, 0, FIELD(autoExtension_), "Automatische Dateinamenerweiterung (.wdn): 0=nein, 1=ja"},
        {159, 0, T_line::integer, 0, FIELD(previewCount_), "Dateivorschau: Vorschau n mal ausgeben (n=1 ..... 100)"},
        {143, 0, T_line::integer, 0, FIELD(writeProtection_), "Schreibschutz fuer geoeffnete Zeichnungen: 0=nein , 1=ja"},
        {151, 0, T_line::text, 0, FIELD(defaultDirectory_), "Defaultverzeichnis"},
        {156, 0, T_line::integer, 0, FIELD(quickSaveName_), "Speichern unter neuem Namen: Defaultname fuer Schnellspeichern ueberschreiben: 0=nein, 1=ja"},
        {169, 0, T_line::integer, blank_after, FIELD(pathOnSave_), "Beim Zeichnung speichern Pfadname eintragen: 0=nein, 1=ja"},
        {135, 0, T_line::text_wide, 0, FIELD(spreadsheetPath_), "Pfad fuer Excel-Aufruf"},
        {137, 0, T_line::text, blank_after, FIELD(wordProcessorPath_), "Pfad fuer Winword-Aufruf"},
        {188, 0, T_line::integer, 0, FIELD(tooltips_), "Tooltips (Hilfstexte) anzeigen: 0=nein, 1=ja"},
        {154, 0, T_line::integer, blank_after, FIELD(hideWhileChoosing_), "Wendra waehrend Dateiauswahl unsichtbar: 0=nein, 1=ja"},
        {161, 0, T_line::integer, 0, FIELD(catchButton_), "Punkte fangen: mit linker Maustaste = 0, mit mittlerer Maustaste = 1"},
        {174, 0, T_line::integer, 0, FIELD(wheelZoom_), "Zoomen per Mausrad: 0=nein, 1=ja"},
        {182, 0, T_line::integer, 0, FIELD(wheelDirection_), "Zoomen per Mausrad: 0=Vergr\xf6\xdf" "ern durch Drehen nach unten, 1=Vergr\xf6\xdf" "ern durch Drehen nach oben"},
        {190, 0, T_line::integer, 0, FIELD(wheelAtPointer_), "Zoomen per Mausrad: 0=um die Bildmitte, 1=um den Mauszeiger"},
        {191, 0, T_line::integer, 0, FIELD(escapeEndsCommand_), "Taste Esc: 0=an den laufenden Befehl, 1=laufenden Befehl beenden"},
        {192, 0, T_line::integer, 0, FIELD(sheetMargin_), "Ganzes Blatt: 0=ohne Rand, 1=mit schmalem Rand"},
        {176, 0, T_line::integer, 0, FIELD(wheelStep_), "Schrittweite fuer Zoomen per Mausrad (1-10)"},
        {181, 0, T_line::integer, 0, FIELD(zoomLimit_), "Zoomgrenze: 0=keine, 1=Zeichnungsformat, 2=Zeichnungsgroesse, 3=Maximum Zeichnungsformat/-groesse"},
        {175, 0, T_line::integer, 0, FIELD(ctrlZoomCentre_), "Taste \"Strg\" setzt Zoommittelpunkt auf Cursorposition um: 0=nein, 1=ja"},
        {179, 0, T_line::integer, 0, FIELD(shortcuts_), "Shortcuts verwenden (Datei shortcuts.cfg): 0=nein, 1=ja"},
        {186, 0, T_line::integer, 0, FIELD(angleBeforeOrtho_), "Winkeleingabe hat Vorrang vor Orthogonalit\xe4t: 0=nein, 1=ja"},
        {183, 0, T_line::integer, 0, FIELD(iconSize_), "Piktogrammgr\xf6\xdf" "e: 0=klein, 1=gro\xdf"},
        {187, 0, T_line::integer, 0, FIELD(windowSize_), "Fenstergr\xf6\xdf" "e: 0=maximal, 1=feste Gr\xf6\xdf" "e (1280x1024)"},
        {2, 1, T_line::real, 0, FIELD(plotFactor_), "allgemeiner Plotfaktor"},
        {184, 1, T_line::real, 0, FIELD(windowsPlotFactor_), "Verkleinerungsfaktor f\xfcr Plotten \xfc" "ber Windows-Schnittstelle"},
        {60, 1, T_line::real, 0, FIELD(plotOffset_.x), "Plot verschieben: X-Wert"},
        {61, 1, T_line::real, 0, FIELD(plotOffset_.y), "Plot verschieben: Y-Wert"},
        {72, 1, T_line::real, 0, FIELD(textAccuracy_), "Genauigkeit beim Plotten von Texten"},
        {84, 1, T_line::real, 0, FIELD(arcAccuracy_), "Genauigkeit beim Plotten von Kreisboegen"},
        {63, 1, T_line::integer, 0, FIELD(defaultPlotter_), "Defaultplotter"},
        {101, 1, T_line::integer, 0, FIELD(plotTextLength_), "Plotten: max. Textlaenge"},
        {102, 1, T_line::integer, 0, FIELD(hpgl2Areas_), "HPGL2-Plots: 0=keine Flaechen, 1=Flaechen (farbig), 2=Flaechen (Graustufen)"},
        {103, 1, T_line::integer, 0, FIELD(hpgl2Sequences_), "HPGL2-Plots: 0=./., 1=Startsequenz(h2_start), 2=Start+Stopsequ.(h2_stop)"},
        {104, 1, T_line::integer, 0, FIELD(cgmLineStyles_), "1=CGM-Linienstile wenn moeglich, 0=Linienarten wie auf Bildschirm"},
        {105, 1, T_line::integer, 0, FIELD(plotTextsAsStrings_), "CGM/HPGL: 1=Text als String, 0=Vektor-Text"},
        {106, 1, T_line::real, 0, FIELD(penWidths_[0]), "Linienbreite Plotter Stift "},
        {107, 1, T_line::integer, 0, FIELD(hpgl2PenWidths_), "HPGL2-Plots: 1=Linienbreiten nach .Pdefaults, 0=Linienbreiten laut Plottereinstellung"},
        {110, 1, T_line::integer, 0, FIELD(hpgl2PlotSize_), "HPGL2-Plots: 1:Plotgroesse = Zeichnungsgroesse, 0:Plotgroesse laut Plottereinstellung"},
        {113, 1, T_line::integer, 0, FIELD(plotFileBackup_), "Plotfiles beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.*"},
        {114, 1, T_line::text, 0, FIELD(folders_[0]), "Ordner fuer die automatische Sicherung von Plotfiles"},
        {118, 1, T_line::real, 0, FIELD(hpgl2FormatFactor_), "HPGL2-Plots: Faktor fuer Umrechnung Zeichnungsformat auf Plotformat"},
        {122, 1, T_line::integer, 0, FIELD(ntPlotRotation_), "Plotten unter NT: 1=nicht Drehen, 2=Drehen um 270 Grad"},
        {123, 1, T_line::integer, 0, FIELD(cgmOutput_), "CGM-Files fuer Korvant: 0=ueber HPGL-Konvertierung, 1=direkter CGM-Ausgang (-> groessere Dateien)"},
        {14, 2, T_line::real, degrees, FIELD(dimTextStyle_.slant), "Masstext: Neigungswinkel"},
        {15, 2, T_line::real, 0, FIELD(dimTextStyle_.height), "Masstext: Zeichenhoehe"},
        {16, 2, T_line::real, 0, FIELD(dimTextStyle_.widthFactor), "Masstext: Faktor fuer Zeichenbreite"},
        {17, 2, T_line::real, 0, FIELD(dimTextStyle_.charSpacing), "Masstext: Zeichenvorschub"},
        {18, 2, T_line::real, 0, FIELD(dimTextStyle_.lineSpacing), "Masstext: Zeilenvorschub"},
        {19, 2, T_line::integer, 0, FIELD(dimTextStyle_.lines), "Masstext: max. Zeilenzahl"},
        {68, 2, T_line::real, 0, FIELD(dimStyle_.dtd), "Abstand Masslinie - Masstext"},
        {73, 2, T_line::integer, 0, FIELD(dimStyle_.arrow), "Masspfeil"},
        {81, 2, T_line::real, 0, FIELD(dimStyle_.mhld), "Laenge der Hilfsmasslinie"},
        {90, 2, T_line::text_wide, 0, FIELD(dimStyle_.font), "Masstext: Zeichensatz"},
        {94, 2, T_line::integer, 0, FIELD(decimalComma_), "0=Dezimalpunkt, 1=Komma im Masstext"},
        {95, 2, T_line::integer, 0, FIELD(dimStyle_.decimals), "Anzahl der Nachkommastellen im Masstext"},
        {108, 2, T_line::integer, 0, FIELD(mtRtWarning_), "Warnung bei Bemassung mit MT/RT: 0=nein, 1=ja"},
        {160, 2, T_line::integer, 0, FIELD(assocWarning_), "Warnung, wenn Bemassung nicht assoziativ zur Geometrie: 0=nein, 1=ja"},
        {119, 2, T_line::integer, 0, FIELD(rotateDimensions_), "Bemassung beim Drehen mitdrehen: 0=nein, 1=ja"},
        {173, 2, T_line::integer, 0, FIELD(dimBetweenIntersections_), "Bemassung zwischen Schnittpunkten: 0=im Zeichnungsma\xdfstab, 1=im Elementma\xdfstab (falls identisch)"},
        {8, 3, T_line::real, degrees, FIELD(textStyle_.angle), "Text: Winkel"},
        {9, 3, T_line::real, degrees, FIELD(textStyle_.slant), "Text: Neigungswinkel"},
        {10, 3, T_line::real, 0, FIELD(textStyle_.height), "Text: Hoehe"},
        {11, 3, T_line::real, 0, FIELD(textStyle_.widthFactor), "Text: Faktor fuer Zeichenbreite"},
        {12, 3, T_line::real, 0, FIELD(textStyle_.charSpacing), "Text: Zeichenvorschub"},
        {13, 3, T_line::real, 0, FIELD(textStyle_.lineSpacing), "Text: Zeilenvorschub"},
        {89, 3, T_line::text_wide, 0, FIELD(textStyle_.font), "Text: Zeichensatz"},
        {82, 3, T_line::real, 0, FIELD(textBoxHeight_), "Texthoehe < n: Text als Box zeichnen"},
        {88, 3, T_line::text, 0, FIELD(linuxEditor_), "Editor fuer Linux-Version"},
        {125, 3, T_line::text, 0, FIELD(ntEditor_), "Editor fuer NT-Version"},
        {136, 3, T_line::integer, 0, FIELD(editorLoop_), "Texteditoraufruf: 0=nur 1x, 1=Schleife"},
        {170, 3, T_line::integer, 0, FIELD(textInput_), "Texteingabe: 0=direkt auf der Zeichnung, 1=ueber Eingabefeld"},
        {172, 3, T_line::integer, 0, FIELD(textEditorChoice_), "Texteditor: 0=Wendra-Editor, 1=Editor laut Zeile 125"},
        {22, 4, T_line::integer, 0, FIELD(attributes_.layer), "Schreibebene"},
        {78, 4, T_line::integer, 0, FIELD(dimensionLayer_), "Defaultebene fuer Bemassung"},
        {79, 4, T_line::integer, 0, FIELD(hatchLayer_), "Defaultebene fuer Schraffur"},
        {80, 4, T_line::integer, 0, FIELD(textLayer_), "Defaultebene fuer Text"},
        {83, 4, T_line::integer, 0, FIELD(pelmatronikLayer_), "Defaultebene fuer Pelmatronik"},
        {70, 4, T_line::integer, 0, FIELD(layerColours_[0]), "Ebenennummer"},
        {71, 4, T_line::integer, 0, FIELD(layerColours_[0]), "Ebenenfarbe"},
        {149, 4, T_line::integer, 0, FIELD(layerManagement_), "Status der Ebenenverwaltung: 0=ueber Piktogramm, 1=\xfc" "ber Verwaltungsliste"},
        {158, 4, T_line::integer, 0, FIELD(saveInactiveLayers_), "nicht aktive Ebenen speichern: 0=nein, 1=ja"},
        {177, 4, T_line::text, 0, FIELD(folders_[11]), "Defaultordner f\xfcr Ebenenbelegungen"},
        {59, 5, T_line::text_wide, 0, FIELD(dxfLanguage_), "Sprache fuer DXF-Konvertierung: eE dD fF nN=keine"},
        {85, 5, T_line::integer, 0, FIELD(dxfDimensionMode_), "0=DXF-Bemassung, 1=Bemassung als Gruppe"},
        {111, 5, T_line::integer, 0, FIELD(dxfBackup_), "DXF-Files beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.dxf"},
        {112, 5, T_line::text, 0, FIELD(folders_[1]), "Ordner fuer die automatische Sicherung von DXF-Files"},
        {134, 5, T_line::text, 0, FIELD(folders_[7]), "Zielordner beim Konvertieren eines Ordners nach DXF"},
        {144, 5, T_line::integer, 0, FIELD(dwgBackup_), "DWG-Files beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.dwg"},
        {145, 5, T_line::text, 0, FIELD(folders_[2]), "Ordner fuer die automatische Sicherung von DWG-Files"},
        {185, 5, T_line::integer, 0, FIELD(oldConverter_), "Einlesen mit altem Konverter: 0=nein, 1=ja"},
        {141, 5, T_line::integer, 0, FIELD(dwginDimTexts_), "Masstexte bei DWGIN: 0=Masswert, 1=Masstext aus DWG-File"},
        {146, 5, T_line::integer, 0, FIELD(tifBackup_), "Tif-Files beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.tif"},
        {147, 5, T_line::text, 0, FIELD(folders_[3]), "Ordner fuer die automatische Sicherung von Tif-Files"},
        {162, 5, T_line::text_wide, 0, FIELD(infoFilePath_), "Pfadname der Info-Datei bei Tif-/Pdf-/Jpg-Files"},
        {152, 5, T_line::text, 0, FIELD(folders_[9]), "Zielordner beim Konvertieren eines Ordners nach Tif"},
        {166, 5, T_line::integer, 0, FIELD(pdfBackup_), "Pdf-Files beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.pdf, 3=1+2"},
        {167, 5, T_line::text, 0, FIELD(folders_[5]), "Ordner fuer die automatische Sicherung von Pdf-Files"},
        {168, 5, T_line::text, 0, FIELD(folders_[13]), "Zielordner beim Konvertieren eines Ordners nach Pdf"},
        {163, 5, T_line::integer, 0, FIELD(jpgBackup_), "Jpg-Files beim Zeichnung speichern automatisch sichern: 0=nein, 1=in eigenem Ordner, 2=unter <Zeichnungsname>.jpg"},
        {164, 5, T_line::text, 0, FIELD(folders_[4]), "Ordner fuer die automatische Sicherung von Jpg-Files"},
        {165, 5, T_line::text, 0, FIELD(folders_[12]), "Zielordner beim Konvertieren eines Ordners nach Jpg"},
        {142, 5, T_line::text, 0, FIELD(folders_[14]), "Zielordner fuer Postscript-Files"},
        {171, 5, T_line::text, 0, FIELD(folders_[10]), "Defaultordner f\xfcr Zeichnungsrahmen"},
        {48, 6, T_line::real, 0, FIELD(gridOrigin_.x), "Rasternullpunkt: X-Koordinate"},
        {49, 6, T_line::real, 0, FIELD(gridOrigin_.y), "Rasternullpunkt: Y-Koordinate"},
        {50, 6, T_line::real, 0, FIELD(gridDistance_.x), "Raster: horizontaler Knotenabstand"},
        {51, 6, T_line::real, 0, FIELD(gridDistance_.y), "Raster: vertikaler Knotenabstand"},
        {54, 6, T_line::integer, 0, FIELD(minPixelX_), "Raster: minimaler horizontaler Pixelabstand"},
        {55, 6, T_line::integer, 0, FIELD(minPixelY_), "Raster: minimaler vertikaler Pixelabstand"},
        {52, 6, T_line::real, 0, FIELD(polarDistance_), "polares Koordinatensystem: Knotenabstand"},
        {53, 6, T_line::real, degrees, FIELD(polarAngleStep_), "polares Koordinatensystem: Winkelabstand"},
        {56, 6, T_line::real, degrees, FIELD(polarMinAngleStep_), "polares Koordinatensystem: minimaler Winkelabstand"},
        {64, 7, T_line::real, 0, FIELD(axoGridDistance_), "Raster: Knotenabstand im axonometrischen Koordinatensystem"},
        {65, 7, T_line::real, degrees, FIELD(axoAngleI_), "Axonometrie-Achse i: Winkel"},
        {66, 7, T_line::real, degrees, FIELD(axoAngleJ_), "Axonometrie-Achse j: Winkel"},
        {67, 7, T_line::real, degrees, FIELD(axoAngleK_), "Axonometrie-Achse k: Winkel"},
        {69, 7, T_line::integer, 0, FIELD(axoType_), "Axonometrietyp"},
        {74, 8, T_line::real, 0, FIELD(crossPointDistance_), "Kreuzpunkte: Rasterabstand"},
        {75, 8, T_line::real, 0, FIELD(crossPointAngle_), "Kreuzpunkte: Winkel"},
        {76, 8, T_line::real, 0, FIELD(pipeBendFactor_), "Rohrbogen: Faktor"},
        {77, 8, T_line::real, 0, FIELD(pipeNominalWidth_), "Rohrleitung: Nennweite"},
        {98, 8, T_line::integer, 0, FIELD(sortMode_), "0=Normales Sortieren, 1=Sortieren fuer Anlagenplanung"},
        {96, 9, T_line::integer, 0, FIELD(morlexThin_), "Stift fuer duenne Morlex-Linien"},
        {97, 9, T_line::integer, 0, FIELD(morlexThick_), "Stift fuer dicke Morlex-Linien"},
        {126, 10, T_line::integer, 0, FIELD(proFileFrame_), "Pro*File Zeichnungsrahmen speichern: 0=nein, 1=nicht bei Speichern in Pro*File, 2=immer"},
        {127, 10, T_line::integer, 0, FIELD(proFileList_), "Pro*File Stueckliste speichern: 0=nein, 1=nicht bei Speichern in Pro*File, 2=immer"},
        {129, 10, T_line::text, 0, FIELD(releaseState_), "Zustandsbezeichnung fuer in Pro*File freigegebene Objekte"},
        {131, 10, T_line::text_wide, 0, FIELD(checkoutFolder_), "Ordner fuer ausgecheckte Pro*File Objekte"},
        {132, 10, T_line::integer, 0, FIELD(proFileLink_), "Pro*File: Verknuepfung mit Teilestamm: 0=nein, 1=ja"},
        {29, 11, T_line::real, 0, FIELD(menuCorners_[0].x), "digitizer menu corner LU.x"},
        {30, 11, T_line::real, 0, FIELD(menuCorners_[0].y), "digitizer menu corner LU.y"},
        {31, 11, T_line::real, 0, FIELD(menuCorners_[1].x), "digitizer menu corner RU.x"},
        {32, 11, T_line::real, 0, FIELD(menuCorners_[1].y), "digitizer menu corner RU.y"},
        {33, 11, T_line::real, 0, FIELD(menuCorners_[2].x), "digitizer menu corner LD.x"},
        {34, 11, T_line::real, 0, FIELD(menuCorners_[2].y), "digitizer menu corner LD.y"},
        {35, 11, T_line::real, 0, FIELD(menuCorners_[3].x), "digitizer menu corner RD.x"},
        {36, 11, T_line::real, 0, FIELD(menuCorners_[3].y), "digitizer menu corner RD.y"},
        {37, 11, T_line::real, 0, FIELD(drawCorners_[0].x), "digitizer draw corner LU.x"},
        {38, 11, T_line::real, 0, FIELD(drawCorners_[0].y), "digitizer draw corner LU.y"},
        {39, 11, T_line::real, 0, FIELD(drawCorners_[1].x), "digitizer draw corner RU.x"},
        {40, 11, T_line::real, 0, FIELD(drawCorners_[1].y), "digitizer draw corner RU.y"},
        {41, 11, T_line::real, 0, FIELD(drawCorners_[2].x), "digitizer draw corner LD.x"},
        {42, 11, T_line::real, 0, FIELD(drawCorners_[2].y), "digitizer draw corner LD.y"},
        {43, 11, T_line::real, 0, FIELD(drawCorners_[3].x), "digitizer draw corner RD.x"},
        {44, 11, T_line::real, 0, FIELD(drawCorners_[3].y), "digitizer draw corner RD.y"},
        {45, 11, T_line::real, 0, FIELD(correction_.x), "digitizer corr factor.x"},
        {46, 11, T_line::real, 0, FIELD(correction_.y), "digitizer corr factor.y"},
        {47, 11, T_line::integer, 0, FIELD(cursorType_), "digitizer cursor type"},
        {57, 12, T_line::text_wide, 0, FIELD(safeHost_), "Hostname of the 'safeHost'"},
        {58, 12, T_line::integer, 0, FIELD(safePort_), "Networkadress of the serverport"},
        {62, 12, T_line::integer, 0, FIELD(ncdDelay_), "Delay time for NCD"},
        {148, -1, T_line::text, read_only, FIELD(folders_[8]), ""},

    };
    count = static_cast<int>(sizeof table / sizeof table[0]);
    return table;
}

#undef FIELD

const C_settings_file::Row* C_settings_file::find(int key) {
    // Keys 2 to 189 are the settings file's own; 190 and up are the habits added since.
    static const Row* by_key[200] = {};
    static const bool indexed = [] {
        int count = 0;
        const Row* table = rows(count);
        for (int i = 0; i < count; ++i) by_key[table[i].key] = &table[i];
        return true;
    }();
    (void)indexed;
    return key >= 2 && key <= 199 ? by_key[key] : nullptr;
}

// --- reading ------------------------------------------------------------------------------

void C_settings_file::read(C_settings& s, std::string_view text) {
    Read_state state;
    std::size_t at = 0;
    while (at < text.size()) {
        // A line ends at LF, CR LF or CR. A NUL byte of a damaged file ends only its own line.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const C_string line(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        readLine(s, line, state);
    }
    s.setDrawingArea(C_box(state.corners[0], state.corners[1], state.corners[2], state.corners[3]));
}

void C_settings_file::readLine(C_settings& s, const C_string& line, Read_state& state) {
    C_field_scanner scanner(line);
    C_string field;
    if (scanner.nextField(field) == 0) return;
    long key = 0;
    if (!parse_int(field, key)) return;
    const Row* row = find(clamp_int(key));
    if (!row) return;

    C_string value;
    bool present = scanner.nextField(value) > 0;
    C_string next;
    // An empty value is written as a run of TABs, so the comment stands in its place.
    if (present && value.text()[0] == '#' && scanner.nextField(next) == 0) present = false;

    long integer = 0;
    double real = 0.0;
    switch (row->line) {
    case T_line::integer:
        if (present && !parse_int(value, integer)) return;   // not a number: keep the setting
        break;
    case T_line::real:
        if (!present || !parse_real(value, real)) return;
        break;
    case T_line::text:
    case T_line::text_wide:
        if (!present) value = C_string();
        break;
    }
    store(s, *row, integer, real, value, state);
}

void C_settings_file::store(C_settings& s, const Row& row, long integer, double real, const C_string& text,
                            Read_state& state) {
    const int v = clamp_int(integer);
    switch (row.key) {
    case 22:
        s.attributes_.layer = static_cast<std::uint8_t>(v >= 1 && v <= 254 ? v : 1);
        return;
    case 23: case 24: case 25: case 26:
        state.corners[row.key - 23] = real;
        return;
    case 20:
        if (real <= 0.0) return;   // lengths are divided by the scale
        break;
    case 54: case 55:
        *static_cast<int*>(row.field.at(s)) = static_cast<std::int16_t>(v);
        return;
    case 63:
        s.defaultPlotter_ = static_cast<std::int16_t>(v >= 0 && v <= 4 ? v : 1);
        return;
    case 70:
        state.layerIndex = (v & 0xFF) < C_layer_table::layer_count ? (v & 0xFF) : -1;
        return;
    case 71:
        if (state.layerIndex >= 0) s.layerColours_[state.layerIndex] = static_cast<std::uint8_t>(v);
        return;
    case 72: case 84:
        if (real < 0.01 || real > 0.75) return;
        break;
    case 78: case 79: case 80: case 83: {
        const int layer = v >= 1 && v <= 254 ? v : 0;
        const T_layer_category category = row.key == 78   ? T_layer_category::dimensions
                                          : row.key == 79 ? T_layer_category::hatches
                                          : row.key == 80 ? T_layer_category::texts
                                                          : T_layer_category::pelmatronik;
        s.layerTable_.setDefaultLayer(category, 0);
        s.layerTable_.setDefaultLayer(category, layer);
        return;
    }
    case 91:
        s.coordinateTableRows_ = v <= 0 ? 12 : v;
        return;
    case 95:
        // Bit 7 is a switch of its own; the decimals are the low 7 bits.
        s.dimStyle_.decimals = static_cast<std::uint8_t>((s.dimStyle_.decimals & 0x80) | (v & 0x7F));
        return;
    case 106:
        if (state.pens < settings_pen_count) s.penWidths_[state.pens++] = real;
        return;
    case 150:
        if (v > 2) {
            s.autosaveMode_ = 2;
            s.setFolder(180, "C:\\temp");
            return;
        }
        break;
    case 151: {
        const std::string dir = native_path(text.text());
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            // An unknown folder keeps the current working directory.
        }
        if (char* cwd = getcwd(nullptr, 0)) {
            s.defaultDirectory_ = cwd;
            std::free(cwd);
        }
        return;
    }
    default:
        break;
    }

    void* at = row.field.at(s);
    switch (row.field.storage) {
    case T_storage::i32: *static_cast<int*>(at) = v; break;
    case T_storage::i16: *static_cast<std::int16_t*>(at) = static_cast<std::int16_t>(v); break;
    case T_storage::u8: *static_cast<std::uint8_t*>(at) = static_cast<std::uint8_t>(v); break;
    case T_storage::f64:
        *static_cast<double*>(at) = row.flags & degrees ? real * to_radians : real;
        break;
    case T_storage::f32:
        *static_cast<float*>(at) = row.flags & degrees ? static_cast<float>(real) * to_radians_float
                                                        : static_cast<float>(real);
        break;
    case T_storage::text: *static_cast<C_string*>(at) = text; break;
    }
    // The dimension style follows the dimension text's height and spacing.
    if (row.key == 15) s.dimStyle_.height = s.dimTextStyle_.height;
    if (row.key == 17) s.dimStyle_.charSpacing = s.dimTextStyle_.charSpacing;
}

// --- writing ------------------------------------------------------------------------------

std::string C_settings_file::write(const C_settings& s) {
    std::string out;
    auto lf = [&out](const char* text) {
        out += text;
        out += '\n';
    };
    auto stars = [&lf](int n) { lf(std::string(static_cast<std::size_t>(n), '*').c_str()); };

    stars(50);
    lf("***   Defaulteinstellungen fuer Wendra   ***");
    stars(50);
    lf("***");
    lf("***   Aufbau: <interne Funktionsnummer>  <Wert>  <Kommentar>");
    lf("***");
    lf("***   Das Feld <interne Funktionsnummer> darf nicht geaendert werden!!");
    lf("***");
    lf("***");
    stars(sections[0].stars);
    lf(sections[0].title);
    stars(sections[0].stars);
    lf("***");

    int count = 0;
    const Row* table = rows(count);
    int section = 0;
    for (int i = 0; i < count; ++i) {
        const Row& row = table[i];
        if (row.flags & read_only) continue;
        if (row.section != section) {
            section = row.section;
            lf("***");
            lf("***");
            stars(sections[section].stars);
            lf(sections[section].title);
            stars(sections[section].stars);
            lf("***");
        }
        writeRow(out, s, row);
        if (row.flags & blank_after) lf("");
    }
    return out;
}

void C_settings_file::writeRow(std::string& out, const C_settings& cs, const Row& row) {
    C_settings& s = const_cast<C_settings&>(cs);   // the fields are only read
    auto integer = [&out](int key, long v, const char* comment) {
        out += format_string("%d\t%ld\t\t# ", key, v);
        out += comment;
        out += "\r\n";
    };
    auto real = [&out](int key, double v, const char* comment) {
        out += format_string("%d\t%f\t# ", key, v);
        out += comment;
        out += "\r\n";
    };

    switch (row.key) {
    case 23: real(23, s.drawingArea_.min.x, row.comment); return;
    case 24: real(24, s.drawingArea_.min.y, row.comment); return;
    case 25: real(25, s.drawingArea_.max.x, row.comment); return;
    case 26: real(26, s.drawingArea_.max.y, row.comment); return;
    case 95: integer(95, s.dimStyle_.decimals & 0x7F, row.comment); return;
    case 106:
        for (int pen = 1; pen <= settings_pen_count; ++pen)
            real(106, s.penWidths_[pen - 1], format_string("%s%2d", row.comment, pen));
        return;
    case 70:
        for (int i = 0; i < C_layer_table::layer_count; ++i) {
            if (s.layerColours_[i] == 0) continue;
            integer(70, i, row.comment);
            integer(71, s.layerColours_[i], find(71)->comment);
        }
        return;
    case 71:
        return;   // written in pairs with key 70
    default:
        break;
    }

    const void* at = row.field.at(s);
    switch (row.field.storage) {
    case T_storage::i32: integer(row.key, *static_cast<const int*>(at), row.comment); return;
    case T_storage::i16: integer(row.key, *static_cast<const std::int16_t*>(at), row.comment); return;
    case T_storage::u8: integer(row.key, *static_cast<const std::uint8_t*>(at), row.comment); return;
    case T_storage::f64: {
        const double v = *static_cast<const double*>(at);
        real(row.key, row.flags & degrees ? v * 180.0 / pi : v, row.comment);
        return;
    }
    case T_storage::f32: {
        const double v = *static_cast<const float*>(at);
        real(row.key, row.flags & degrees ? v * 180.0 / pi : v, row.comment);
        return;
    }
    case T_storage::text:
        out += format_string("%d\t", row.key);
        out += value_text(*static_cast<const C_string*>(at));
        out += row.line == T_line::text_wide ? "\t\t# " : "\t# ";
        out += row.comment;
        out += "\r\n";
        return;
    }
}

// --- C_settings entry points ----------------------------------------------------------------

void C_settings::loadText(std::string_view text) { C_settings_file::read(*this, text); }

std::string C_settings::saveText() const { return C_settings_file::write(*this); }

wendra::Status C_settings::load() {
    stored_ = 0;
    std::FILE* file = open_file(filePath_, "rb");
    if (!file) return wendra::Error{settings_error_open, "Die Einstellungen sind nicht lesbar", filePath_};
    stored_ = 1;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    // What could be read is taken, also when a read error cut the file short.
    loadText(text);
    return wendra::Status::success();
}

wendra::Status C_settings::save() {
    const std::string text = saveText();
    const std::size_t slash = filePath_.rfind('/');
    if (userDirectoryKnown_ && slash != std::string::npos && slash > 0) {
        const std::string dir = filePath_.substr(0, slash);
        if (!is_directory(dir)) (void)make_directory(dir);
    }
    // The new file is complete on disk before it replaces the old one.
    const std::string temp = filePath_ + format_string(".%d.new", static_cast<int>(getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return wendra::Error{settings_error_create, "Die Einstellungen k\xf6nnen nicht gespeichert werden", filePath_};
    stored_ = 1;
    bool ok = write_fully(fd, text);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), filePath_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return wendra::Error{settings_error_write, "Die Einstellungen k\xf6nnen nicht gespeichert werden", filePath_};
    }
    return wendra::Status::success();
}
