// bench/display/bench_drawings.h - the large drawings of the screen benchmarks: short lines, or
// lines, arcs, circles, texts, hatches and dimensions, spread evenly over a sheet of 4200 x 2970,
// with the primitives a plain QPainter peer draws for them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <random>
#include <vector>

#include <QLineF>
#include <QPointF>
#include <QString>

#include "database/database.h"
#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "geometry/hatch_params.h"
#include "settings/settings.h"

namespace bench_drawings {

constexpr double sheet_width = 4200.0;
constexpr double sheet_height = 2970.0;
constexpr double pi = 3.14159265358979323846;

// The primitives of a drawing as the peer draws them.
struct Peer_scene {
    std::vector<QLineF> lines;
    struct Arc {
        QPointF centre;
        double radius, start, span;
    };
    std::vector<Arc> arcs;
    struct Text {
        QPointF at;
        double height;
        QString text;
    };
    std::vector<Text> texts;
};

inline C_text_data text_record(const char* text, C_point position, float height) {
    C_text_data d;
    d.text = text;
    d.position = position;
    d.height = height;
    d.font = "std";
    d.countLines();
    return d;
}

// count elements spread evenly over the sheet; mixed: of every 100, 60 lines, 20 arcs, 10 circles,
// 8 texts, 1 hatch of a square and 1 dimension.
inline void make_drawing(C_database& db, Peer_scene& peer, int count, bool mixed) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> x(0.0, sheet_width), y(0.0, sheet_height), d(-4.0, 4.0), r(0.5, 6.0),
        a(0.0, 2 * pi);
    auto pen = [&](C_element* e, int i) {
        e->attributes().pen = static_cast<unsigned char>(i % 7);
        e->attributes().colour = static_cast<unsigned char>(i % 7 + 1);
    };
    for (int i = 0; i < count; ++i) {
        const int kind = mixed ? i % 100 : 0;
        const C_point p(x(random), y(random));
        if (kind < 60) {
            const C_point q(p.x + d(random), p.y + d(random));
            auto* l = new CLINE(p, q);
            pen(l, i / 1000);
            db.insert(l);
            peer.lines.emplace_back(p.x, p.y, q.x, q.y);
        } else if (kind < 80) {
            const C_arc_data arc(p, r(random), a(random), a(random));
            auto* e = new CARC(arc);
            pen(e, i / 1000);
            db.insert(e);
            peer.arcs.push_back({QPointF(p.x, p.y), arc.rad, arc.start, arc.span});
        } else if (kind < 90) {
            const double rad = r(random);
            auto* e = new CARC(p, rad);
            pen(e, i / 1000);
            db.insert(e);
            peer.arcs.push_back({QPointF(p.x, p.y), rad, 0.0, 2 * pi});
        } else if (kind < 98) {
            db.insert(new CTEXT(text_record("M12x1.5", p, 2.5f)));
            peer.texts.push_back({QPointF(p.x, p.y), 2.5, QStringLiteral("M12x1.5")});
        } else if (kind < 99) {
            C_tslist<C_geometric> list;
            const C_point b(p.x + 8, p.y), c(p.x + 8, p.y + 8), e(p.x, p.y + 8);
            list.append(new CLINE(p, b));
            list.append(new CLINE(b, c));
            list.append(new CLINE(c, e));
            list.append(new CLINE(e, p));
            C_hatch_params f;
            f.distance = 1.0;
            db.insert(new CHATCH(f, list, 0));
            list.clear();
            for (int k = 0; k < 4; ++k) peer.lines.emplace_back(p.x, p.y + 2 * k, p.x + 8, p.y + 2 * k);
        } else {
            C_dim_params dp = settings.dimensionStyle();
            dp.type = 0;
            dp.hv = 0;
            dp.p1 = p;
            dp.p2 = C_point(p.x + 20, p.y);
            dp.intersection = C_point(p.x + 10, p.y + 5);
            dp.dtd = 1.0;
            dp.height = 2.5f;
            dp.font = "std";
            db.insert(new CDIMENSION(dp));
            peer.lines.emplace_back(p.x, p.y + 5, p.x + 20, p.y + 5);
            peer.texts.push_back({QPointF(p.x + 8, p.y + 6), 2.5, QStringLiteral("20")});
        }
    }
}

} // namespace bench_drawings
