// tests/cadscript/import_road_test.cpp - the whole import road pinned: every file of the import
// corpus (tests/corpus/dxf, tests/corpus/iges) and a generated DXF and IGES file of 1,500
// lines, arcs and texts go through felsway and aqlrun --drawing, and each saved drawing has
// the bytes it had before the road was made faster (its two date lines and its binary date
// aside). The generated files are long enough for their scripts to be kept as text past the
// statement tree budget.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/aql/run_aqlrun.h"
#include "tests/cadscript/road_files.h"

namespace {

using namespace aql_testing;

struct road_case {
    const char* file;  // in tests/corpus, or "road.dxf" / "road.igs" for the generated files
    int translator_code;
    int import_code;
    unsigned long long fingerprint;
};

// The codes and fingerprints the road gave before it was made faster (the planes of three
// DXF files since on the script's layer, and since holding their outline alone, without the lines
// beside them; the groups of named blocks since with their names, and
// a metric file at its own size; the previews of the files with fills drawn in the fill
// colours; the world records of the script functions since left out where they hold their
// defaults), with the drawing's line types, the layers' colours, the Latin-1 signs and the exit
// code 4 of an import that leaves entities out (the associativity of dimensions.igs, the
// subfigure of structure.igs); the leader arcs of dimensions.igs since about their vertex.
const road_case cases[] = {
    {"dxf/ezdxf_basic.dxf", 0, 0, 0x54f5dd6d470ad3d9ull},
    {"dxf/ezdxf_blocks.dxf", 0, 0, 0x604665a26c3252fcull},
    // The arrowheads of their dimensions' blocks since inside the dimensions' groups.
    {"dxf/ezdxf_dimension_text.dxf", 0, 0, 0x63aae0e18ee6fe63ull},
    {"dxf/ezdxf_dimensions.dxf", 0, 0, 0x8f0cd74e232dfe32ull},
    // Entities without a layer name are on layer "0".
    {"dxf/ezdxf_r2000.dxf", 4, 0, 0x4660a1813fabe0c2ull},
    // Its "R = 5" and an ohm sign the drawing's Latin-1 cannot hold: replaced, the import not whole.
    {"dxf/ezdxf_real_shapes.dxf", 4, 0, 0x6baa9f3c7d640743ull},
    {"dxf/ezdxf_truncated.dxf", 4, 0, 0x8df64ffe922214e3ull},
    // The layers its LAYER table lacks are made under their names: no layer is refused.
    {"dxf/slow_block_of_20000_inserts.dxf", 4, 0, 0x689cfecac2e31a87ull},
    {"road.dxf", 0, 0, 0xa852087804aa76a3ull},
    {"iges/dimensions.igs", 4, 0, 0x9f19b9f099895d72ull},
    {"iges/geometry.igs", 0, 0, 0xa04151caf6411c4bull},
    {"iges/occt_curves.igs", 0, 0, 0x0eccea7f72a05e7dull},
    {"iges/structure.igs", 4, 0, 0xfc603fd73d736623ull},
    {"road.igs", 0, 0, 0x23618ab2ca00da93ull},
};

TEST(ImportRoad, GivesTheDrawingsItGaveBefore) {
    const fs::path bin = fs::absolute("../bin");
    if (!fs::exists(bin / "felsway")) GTEST_SKIP() << "felsway is not built";
    const fs::path corpus = fs::path(std::getenv("WENDRA_SOURCE_DIR")) / "tests/corpus";
    temp_dir dir;
    write_file(dir.path() / "road.config",
               "TR_PROT " + dir.path().string() + "\nTR_TEMP " + dir.path().string() + "\nTR_LANG english\n");
    write_file(dir.path() / "road.dxf", road_files::dxf(1500));
    write_file(dir.path() / "road.igs", road_files::iges(1500));
    for (const road_case& c : cases) {
        const std::string name = fs::path(c.file).filename().string();
        if (name.rfind("road.", 0) != 0) fs::copy_file(corpus / c.file, dir.path() / name);
        const bool dxf = fs::path(name).extension() == ".dxf";
        const run_result t = run_program_in(bin / "felsway", dir.path(),
                                            {dxf ? "-dxf12in" : "-iges2drw", name, name + ".aql", "road.config"});
        EXPECT_EQ(t.code, c.translator_code) << c.file << "\n" << t.out;
        const run_result r = run_program_in(bin / "aqlrun", dir.path(),
                                            {"--drawing", name + ".wdn", "--config", "road.config", name + ".aql"});
        EXPECT_EQ(r.code, c.import_code) << c.file << "\n" << r.err;
        EXPECT_EQ(road_files::drawing_fingerprint(read_file(dir.path() / (name + ".wdn"))), c.fingerprint)
            << c.file;
    }
}

} // namespace
