// tools/dxf/dxf2drw/importer.h - C_dxf_importer, the conversion of one DXF file into the
// element model: pair reader, HEADER, layer table, block definitions, entities, insertions.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The file is read strictly as pairs of a group-code line and a value line. Every reader
// takes the position before each pair and steps back before the code-0 pair that begins the
// next entity. A fatal reading error prints its catalogue message and throws C_fatal_exit
// with the exit code; nothing of the drawing is written then.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/layer_table.h"
#include "tools/dxf/dxf2drw/geometry.h"
#include "tools/dxf/dxf2drw/model.h"
#include "tools/dxf/dxf2drw/protocol.h"

namespace dxf2drw {

class C_dxf_source;
class C_import_config;
struct C_text_place;

/// The drawing's line type of a DXF dash pattern (gaps negative, dots 0): solid, dashed (dots
/// alone too), dash-dot, dash-dot-dot (one dash and two or more dots).
int line_type_of_pattern(const std::vector<double>& dashes);

/// A fatal error: its message has been printed; the exit code the run ends with.
struct C_fatal_exit {
    int code;
};

/// One entry of the layer list: a DXF layer with its drawing values.
struct DxfLayer {
    std::string name;
    int lineType = 0;
    int colour = 0;
    int pen = 0;
    int layerNumber = 0;   ///< the drawing layer (1 to 254)
    bool hidden = false;   ///< off (a negative colour) or frozen (flag 1): the drawing hides it
};

/// One block definition: its elements and base point.
struct DxfBlock {
    std::string name;
    std::unique_ptr<C_group> group;
    C_point base;
};

/// The name a group made of an insertion of the block takes: the block's, or none for an
/// anonymous block and for the numbered and shape blocks drw2dxf names itself.
std::string group_name_of_block(const std::string& block);

/// Limits of the expansion of insertions.
struct C_expansion_limits {
    int depth = 64;                ///< nested insertions below the top-level one
    long elements = 2000000;       ///< elements and groups made by all insertions together
};

class C_dxf_importer {
public:
    /// Mode 0 drawing, 1 drawing with the alternative configuration, 2 title block. The
    /// configuration is read already; messages go to out and err.
    C_dxf_importer(int mode, C_import_config& config, C_dxf_source& source, std::FILE* out, std::FILE* err);
    ~C_dxf_importer();

    /// d, e or f (either case): "VONBLOCK", "BYBLOCK", "DUBLOC"; other letters change nothing.
    void setByBlockWord(char letter);
    const std::string& byBlockWord() const { return byBlockWord_; }
    void setLimits(const C_expansion_limits& limits) { limits_ = limits; }

    // The phases, in this order.
    /// 0, or -1 if the file does not start with a HEADER section (message 115).
    int readHeader();
    void readTables();
    void readBlocks();
    void readEntities();

    C_database& drawing() { return db_; }
    C_paper& paper() { return paper_; }
    C_layer_table& layerTable() { return layerTable_; }
    C_import_protocol& protocol() { return protocol_; }
    const std::vector<DxfLayer>& layers() const { return layers_; }
    const std::vector<DxfBlock>& blocks() const { return blocks_; }
    /// The entities of kinds the converter does not convert, "N KIND" joined by ", " in the
    /// order first met; empty when every entity arrived.
    std::string leftOut() const;
    /// The texts that lost characters the drawing's Latin-1 cannot hold.
    long lostTexts() const { return lostTexts_; }
    /// The texts that arrived cut to the longest a text holds, "N KIND" as leftOut; empty when none.
    std::string cutTexts() const;

private:
    // Kinds counted in the order first met, said as "N KIND, N KIND".
    class Kind_counts {
    public:
        void add(const std::string& kind);
        std::string text() const;

    private:
        std::vector<std::pair<std::string, int>> counts_;
    };
    Kind_counts leftOut_;   // the kinds left out
    Kind_counts cutTexts_;  // the texts cut to the longest a text holds
    long lostTexts_ = 0;
    /// True when an entity claims more values of a code than it lists: the entity is then
    /// left out, and the kind, the code and both numbers are named.
    bool claimsMore(const char* kind, int code, long claimed, long listed);
    // $ACADVER AC1021 (2007) and later: texts are UTF-8 and become Latin-1.
    bool utf8_ = false;
    // What an entity gave of its attributes.
    struct C_entity_values {
        bool hasColour = false;
        int dxfColour = 0;
        bool hasLineType = false;
        std::string lineType;
    };
    // What an INSERT record gave.
    struct C_insert_values {
        std::string name;
        int index = -1;   // the block's index, when the reader looked the name up
        C_entity_values v;
        C_point at;
        double sx = 1.0, sy = 1.0, degrees = 0.0;
        long columns = 1, rows = 1;   // an array (MINSERT)
        double columnSpacing = 0.0, rowSpacing = 0.0;
        int follows = 0;
    };
    // The values an insertion hands to the elements of its block.
    struct C_context {
        int layerEntry = 1;
        int lineType = 0;
        int colour = 1;
        int pen = 0;
        std::uint8_t layerByte = 1;
    };

    // --- pairs ---
    int readPair();
    void readValueLine();
    void readCodeLine();
    bool startsWith(const char* keyword) const;
    /// The next pair of the entity being read: its code; 0 at the next entity's start, to
    /// which the source is set back.
    int readEntityPair();
    int findSection(int code, const char* name);
    void skipEntity();
    [[noreturn]] void fatal(int code);
    void takeColour(C_entity_values& v) const;
    void takeLineType(C_entity_values& v) const { v.hasLineType = true, v.lineType = value_; }

    // --- layers and blocks ---
    void readLayerTable();
    int selectLayer(const std::string& name);
    const DxfLayer& layerEntry(int index) const;
    int lineTypeNumber(const std::string& name);
    /// A DXF line-type name's drawing line type: configured, by the file's LTYPE table (its
    /// pattern, or the row of drw2dxf's own table), by the standard names; 0 otherwise.
    int mappedLineType(const std::string& name);
    void readLineTypeTable();
    struct C_file_line_type {
        std::string name;
        int dashCount = 0;
        std::vector<double> dashes;
    };
    bool isByBlock(const std::string& name) const;
    /// Colour and pen of an entity or insertion with colour 0 (by block) outside every block.
    void topLevelByBlock(int& colour, int& pen);
    void readBlockDefinition();
    int blockIndexOf(const std::string& name);
    void applyKindLayer(const char* kind);
    std::uint8_t layerByte() const;

    // --- entities ---
    void dispatchBlockEntity();
    int colourOf(int dxfColour);
    int penOf(int dxfColour) const;
    C_attributes entityAttributes(const C_entity_values& v, bool block, bool withLineType);
    void place(std::unique_ptr<C_geometric> e, bool block);
    void convertLine(bool block);
    void convertCircle(bool block);
    void convertArc(bool block);
    void convertPoint(bool block);
    void convertPolyline(bool block, std::string kind);
    void convertFace(bool block, const std::string& kind);
    void convertText(bool block);
    void convertShape(bool block);

    // --- the entities of DXF 2000 and later (entities_2000.cpp) ---
    /// One pair of an entity, its value in the field its code fills.
    struct C_pair {
        int code = 0;
        C_point p;
        double real = 0.0;
        int integer = 0;
        std::string text;
    };
    /// Every pair up to the next entity; layer, colour and line type go into v on the way.
    std::vector<C_pair> readEntityPairs(C_entity_values& v);
    /// The extrusion direction (230) points down: the entity's own x axis is the drawing's -x.
    static bool turnedOver(const std::vector<C_pair>& pairs);
    /// The pairs of a kind converted with the new readers: true when the kind was one.
    bool convertNewKind(bool block, const std::string& kind);
    void convertLwpolyline(bool block);
    void convertEllipse(bool block);
    void convertSpline(bool block);
    void convertMtext(bool block);
    void convertHatch(bool block);
    /// Places the group unless it is empty.
    void placeGroup(std::unique_ptr<C_group> group, bool block);
    /// A group of the lines of a chain of points.
    void addChain(C_group& group, const C_attributes& a, const std::vector<C_point>& points) const;
    /// Special characters, font and character conversion, then the text record; true when
    /// the text holds a special sign.
    /// The place, height, spacing and slant codes (10, 11, 40, 41, 50, 51, 72) of a TEXT or
    /// ATTRIB; other codes change nothing.
    void takeTextValue(int code, C_text_data& t, C_text_place& where) const;
    /// A text too long for the record is cut and counted as kind.
    bool finishText(C_text_data& t, std::string text, bool allSequences, const std::string* font,
                    const std::string& style, const char* kind = "TEXT");

    // --- insertions ---
    void convertInsert(bool dimension);
    void readInsertReference(bool dimension);
    /// Reads an INSERT record; `lookUp` finds the block of each name as it is read (an unknown
    /// one is fatal there). A dimension's block stands where it is drawn: its codes 41, 42 and
    /// 50 are other values.
    C_insert_values readInsertValues(bool dimension, bool lookUp);
    /// The line type of an entity's values: by layer, by block or its mapped number.
    int lineTypeOf(const C_entity_values& v, bool block, const DxfLayer& layer);
    /// With an ATTRIB next, converts the run of ATTRIBs into the group.
    void attachAttributes(C_group& target);
    void convertAttributes(C_group& target);
    std::unique_ptr<C_group> expandBlock(int blockIndex, const C_transform& m, const C_context& ctx, int depth);
    /// The elements and groups an insertion of the block would make, counted without making
    /// them; past the element limit the count stops at the limit plus one.
    long expansionSize(int blockIndex);
    /// An insertion that is not expanded: named in the list of what was left out.
    void skipInsertion(int message, const std::string& block);
    void resolve(C_geometric& e, const C_context& ctx) const;
    void placeCopy(const C_geometric& member, const C_transform& m, bool similar, const C_context& ctx,
                   C_group& target);

    int mode_;
    C_import_config& config_;
    C_dxf_source& source_;
    std::FILE* out_;
    std::FILE* err_;

    C_database db_;
    C_paper paper_;
    C_layer_table layerTable_;
    C_import_protocol protocol_;
    C_expansion_limits limits_;

    // Pair state.
    int code_ = 0;
    std::string line_;    ///< the code line
    std::string value_;   ///< the last value line
    double x_ = 0.0, y_ = 0.0, real_ = 0.0, angle_ = 0.0;
    int secondCode_ = 0, int_ = 0, flag_ = 0;

    std::vector<DxfLayer> layers_;                  ///< entry 0 unused
    std::unordered_map<std::string, int> layerIndex_;
    DxfLayer standIn_;                              ///< the values when the file lists no layer
    int currentLayerEntry_ = 1;
    int currentLayer_ = 1;                          ///< current drawing layer number
    bool foldNoted_ = false;

    std::vector<DxfBlock> blocks_;                  ///< entry 0 unused
    std::unordered_map<std::string, int> blockIndex_;
    C_group* blockGroup_ = nullptr;                 ///< the definition being read
    std::vector<bool> expanding_;                   ///< blocks on the expansion stack
    long expanded_ = 0;
    bool budgetNoted_ = false;
    std::set<std::string> unknownBlocks_;   ///< names referred to without a block, said once
    std::vector<long> expansionSizes_;             ///< per block; -1 not counted, -2 being counted

    std::string byBlockWord_ = "VONBLOCK";
    /// The LTYPE table's names (upper case) with their drawing line types.
    std::unordered_map<std::string, int> fileLineTypes_;

    // Polyline state, kept from one polyline to the next (a VERTEX on its own continues it).
    C_point first_, previous_, current_;
    double previousBulge_ = 0.0;
    bool closing_ = false;
    bool segmentOn_ = false;
    int vertexCount_ = 0;
};

} // namespace dxf2drw
