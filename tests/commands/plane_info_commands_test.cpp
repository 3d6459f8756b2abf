// tests/commands/plane_info_commands_test.cpp - planes made inside a group from the contour at
// a point or from the selection, and the element information do-it: the values each element
// kind shows, what the edited values change, cancelled dialogs, planes and hatch families; the
// value commands of a picked curve or text and of a picked hatch.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/element_info_actions.h"
#include "dialogs/element_info_dialogs.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

// Runs the handler on the modal dialog as soon as one is up (the harness's display made the
// application); fails after two seconds.
void when_modal(std::function<void(QWidget*)> handler) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*ticks <= 200) return;
        timer->stop();
        timer->deleteLater();
        if (modal) handler(modal);
        else ADD_FAILURE() << "no modal dialog appeared";
    });
    timer->start(10);
}

QAbstractButton* button(QWidget* w, const QString& text) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

constexpr double pi = 3.141592653589793;

std::vector<C_geometric*> members(C_group* g) {
    std::vector<C_geometric*> out;
    C_member_iter it(*g);
    while (C_geometric* e = it.next()) out.push_back(e);
    return out;
}

class Plane_info_commands : public Command_test {
protected:
    Plane_info_commands() {
        saved_decimals_ = settings.dimensionStyle().decimals;
        settings.dimensionStyle().decimals = 2;
        h.database().disableAutoRedraw();   // groups are picked whole
    }
    ~Plane_info_commands() override {
        settings.dimensionStyle().decimals = saved_decimals_;
        settings.setTextHeightFollowsColour(0);
    }
    // A group of the closed square of four lines, lower left corner at (x, y), and the extra
    // members given.
    C_group* square_group(double x, double y, double side, std::vector<C_geometric*> extra = {}) {
        C_tslist<C_geometric> list;
        list.append(new CLINE(C_point(x, y), C_point(x + side, y)));
        list.append(new CLINE(C_point(x + side, y), C_point(x + side, y + side)));
        list.append(new CLINE(C_point(x + side, y + side), C_point(x, y + side)));
        list.append(new CLINE(C_point(x, y + side), C_point(x, y)));
        for (C_geometric* e : extra) list.append(e);
        auto* g = new C_group(list);
        list.clear();
        add(g);
        return g;
    }
    // The information do-it on one element, the dialog answered by the handler.
    int info(C_geometric* e, std::function<void(QWidget*)> answer) {
        C_asm_data data;
        data.pushPoint(C_point(0, 0));
        data.appendElement(e);
        when_modal(std::move(answer));
        A_element_info action;
        return action.DoIt(&data, C_point(0, 0), 1001);
    }
    unsigned char saved_decimals_ = 2;
};

ElementInfoDialog* element_dialog(QWidget* w) {
    return static_cast<ElementInfoDialog*>(w);
}
void ok(QWidget* w) {
    button(w, " OK ")->click();
}
void cancel(QWidget* w) {
    button(w, " Abbruch ")->click();
}

// --- planes inside groups ----------------------------------------------------------------------

TEST_F(Plane_info_commands, TheContourAtThePointBecomesTheGroupsLastMember) {
    C_text_data t;
    t.position = C_point(40, 40);
    t.text = "Ab";
    auto* text = new CTEXT(t);
    C_group* g = square_group(0, 0, 10, {text});
    ASSERT_EQ(start(168), 0);
    h.point(5, 0);
    std::vector<C_geometric*> m = members(g);
    ASSERT_EQ(m.size(), 6u);
    ASSERT_EQ(m.back()->getType(), plane_type_code);
    EXPECT_EQ(members(static_cast<C_group*>(m.back())).size(), 4u);
    EXPECT_EQ(h.database().hotGroup(), h.database().rootGroup());   // given back
    EXPECT_EQ(h.step(), 0);

    // On the text: no plane.
    const C_box box = text->getBox();
    h.point((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
    EXPECT_EQ(members(g).size(), 6u);
    EXPECT_EQ(h.database().hotGroup(), h.database().rootGroup());
}

TEST_F(Plane_info_commands, AnOpenOutlineMakesNoPlane) {
    C_tslist<C_geometric> list;
    list.append(new CLINE(C_point(0, 0), C_point(10, 0)));
    list.append(new CLINE(C_point(10, 0), C_point(10, 10)));
    auto* g = new C_group(list);
    list.clear();
    add(g);
    start(168);
    h.point(5, 0);
    EXPECT_EQ(members(g).size(), 2u);
    EXPECT_EQ(h.database().hotGroup(), h.database().rootGroup());
}

TEST_F(Plane_info_commands, TheSelectionBecomesAPlaneAndGroupMembersStayWhereTheyAre) {
    C_group* g = square_group(100, 100, 10);
    C_group* other = square_group(0, 50, 10);
    C_geometric* inOther = members(other).front();
    auto* loose1 = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    auto* loose2 = add(new CLINE(C_point(10, 0), C_point(0, 10)));

    // Nothing selected: nothing made.
    start(160);
    h.point(105, 100);
    EXPECT_EQ(members(g).size(), 4u);

    for (C_geometric* e : {inOther, static_cast<C_geometric*>(loose1), static_cast<C_geometric*>(loose2)})
        h.database().select(e);
    start(160);
    h.point(105, 100);
    std::vector<C_geometric*> m = members(g);
    ASSERT_EQ(m.size(), 5u);
    ASSERT_EQ(m.back()->getType(), plane_type_code);
    const std::vector<C_geometric*> boundary = members(static_cast<C_group*>(m.back()));
    ASSERT_EQ(boundary.size(), 3u);
    // The loose lines moved into the plane; the group member gave a copy.
    EXPECT_EQ(loose1->owner(), m.back());
    EXPECT_EQ(loose2->owner(), m.back());
    EXPECT_EQ(inOther->owner(), other);
    EXPECT_EQ(members(other).size(), 4u);
    EXPECT_TRUE(h.database().selection()->isEmpty());
    EXPECT_EQ(ofType(11).size(), 0u);
}

TEST_F(Plane_info_commands, PlaneValuesChangeFillColourAndLayerOfPlaneAndMembers) {
    C_tslist<C_geometric> outline;
    outline.append(new CLINE(C_point(0, 0), C_point(10, 0)));
    outline.append(new CLINE(C_point(10, 0), C_point(10, 10)));
    outline.append(new CLINE(C_point(10, 10), C_point(0, 0)));
    auto* plane = new CPLANE(outline);
    outline.clear();
    add(plane);
    plane->setFillColor(3);
    ASSERT_EQ(start(167), 0);
    when_modal([](QWidget* w) {
        auto* d = static_cast<ContourInfoDialog*>(w);
        EXPECT_EQ(d->spin(1), 3);
        EXPECT_EQ(d->windowTitle(), "Info");
        d->setSpin(1, 7);
        d->setSpin(2, 42);
        ok(w);
    });
    h.rightButton(10, 5);
    EXPECT_EQ(plane->fillColour(), 7);
    EXPECT_EQ(plane->getLayer(), 42);
    for (C_geometric* e : members(plane)) EXPECT_EQ(e->getLayer(), 42);

    when_modal([](QWidget* w) {
        static_cast<ContourInfoDialog*>(w)->setSpin(1, 9);
        cancel(w);
    });
    h.rightButton(10, 5);
    EXPECT_EQ(plane->fillColour(), 7);
    EXPECT_EQ(h.step(), 0);   // repeating: ready for the next plane
}

// --- element information ---------------------------------------------------------------------

TEST_F(Plane_info_commands, ALinesLengthMovesItsStartAlongTheOldDirection) {
    auto* line = static_cast<CLINE*>(add(new CLINE(C_point(40, 40), C_point(10, 0))));   // start, end
    EXPECT_EQ(info(line,
                   [](QWidget* w) {
                       auto* d = element_dialog(w);
                       EXPECT_EQ(d->line(6)->text(), "50.00");
                       EXPECT_EQ(d->line(5)->text(), QString::number(std::atan2(40, 30) * 180 / pi, 'f', 2));
                       d->line(6)->setText("25");
                       ok(w);
                   }),
              0);
    const auto* s = static_cast<const C_segment*>(line->getDataPoi());
    EXPECT_TRUE(near(s->end, C_point(10, 0)));
    EXPECT_TRUE(near(s->start, C_point(25, 20), 1e-9));

    // An angle changed below the shown precision leaves the line alone.
    info(line, [](QWidget* w) {
        auto* d = element_dialog(w);
        d->line(5)->setText(QString::number(d->value(5) + 0.001, 'f', 3));
        ok(w);
    });
    EXPECT_TRUE(near(s->start, C_point(25, 20), 1e-9));
    // A new angle turns the start about the end at the same length.
    info(line, [](QWidget* w) {
        element_dialog(w)->line(5)->setText("90");
        ok(w);
    });
    EXPECT_TRUE(near(s->start, C_point(10, 25), 1e-9));
}

TEST_F(Plane_info_commands, AFullCircleShowsNoStartAndOneTurn) {
    auto* circle = add(new CARC(C_point(5, 6), 7.5));
    std::vector<std::string> shown;
    info(circle, [&](QWidget* w) {
        auto* d = element_dialog(w);
        for (int row = 1; row <= 5; ++row) shown.push_back(d->line(row)->text().toStdString());
        cancel(w);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"5.00", "6.00", "7.50", "0.00", "360.00"}));
    const auto* a = static_cast<const C_arc_data*>(circle->getDataPoi());
    EXPECT_DOUBLE_EQ(a->rad, 7.5);
}

TEST_F(Plane_info_commands, LineType3StaysOnlyForLinesAndTexts) {
    struct Case {
        C_geometric* element;
        int stored;
    };
    const Case cases[] = {{add(new CLINE(C_point(0, 0), C_point(10, 0))), 3},
                          {add(new CARC(C_point(50, 50), C_point(60, 50), C_point(50, 60))), 0}};
    for (const Case& c : cases) {
        info(c.element, [](QWidget* w) {
            element_dialog(w)->setSpin(0, 3);
            element_dialog(w)->setSpin(1, 5);
            ok(w);
        });
        auto* e = static_cast<C_element*>(c.element);
        EXPECT_EQ(e->lineType(), c.stored) << int(e->getType());
        EXPECT_EQ(e->pen(), 4) << int(e->getType());
    }
}

TEST_F(Plane_info_commands, ScalesBelowOneAreShownAsTheirReciprocal) {
    struct Case {
        double scale;
        const char* typed;   // null: as shown
        double shown, stored;
    };
    const Case cases[] = {
        {0.5, nullptr, 2.0, 0.5}, {0.5, "4", 2.0, 0.25}, {2.0, "0", 2.0, 1.0}, {0.5, "-2", 2.0, 1.0}, {3.0, "-1", 3.0, 1.0},
    };
    for (const Case& c : cases) {
        auto* line = static_cast<CLINE*>(add(new CLINE(C_point(0, 0), C_point(10, 0))));
        line->setScale(c.scale);
        double shown = 0;
        info(line, [&](QWidget* w) {
            auto* d = element_dialog(w);
            shown = d->value(23);
            if (c.typed) d->line(23)->setText(c.typed);
            ok(w);
        });
        EXPECT_DOUBLE_EQ(shown, c.shown) << c.scale << " " << (c.typed ? c.typed : "");
        EXPECT_DOUBLE_EQ(line->getScale(), c.stored) << c.scale << " " << (c.typed ? c.typed : "");
        // Lengths are shown times the scale and read back divided by it.
        const auto* s = static_cast<const C_segment*>(line->getDataPoi());
        EXPECT_NEAR(s->start.distance(s->end), 10.0, 1e-9);
    }
}

TEST_F(Plane_info_commands, TextHeightFollowsTheColourUnderTheSwitch) {
    settings.setTextHeightFollowsColour(1);
    C_text_data t;
    t.position = C_point(0, 0);
    t.height = 6.0f;
    t.text = "x";
    auto* text = static_cast<CTEXT*>(add(new CTEXT(t)));
    int shownColour = 0;
    info(text, [&](QWidget* w) {
        shownColour = element_dialog(w)->spin(2);
        element_dialog(w)->setSpin(2, 6);
        ok(w);
    });
    EXPECT_EQ(shownColour, 3);   // from 5 below 7
    EXPECT_FLOAT_EQ(text->textData().height, 14.0f);
    EXPECT_EQ(text->colour(), 6);
    // Cancelled: the standard height of the colour class it had.
    auto* odd = static_cast<CTEXT*>(add(new CTEXT(t)));
    info(odd, cancel);
    EXPECT_FLOAT_EQ(odd->textData().height, 5.0f);
    EXPECT_EQ(odd->colour(), 3);

    EXPECT_EQ(element_info::colour_of_height(3.49), 1);
    EXPECT_EQ(element_info::colour_of_height(28), 8);
    EXPECT_DOUBLE_EQ(element_info::height_of_colour(9, 10.0), 28.0);
    EXPECT_DOUBLE_EQ(element_info::height_of_colour(9, 40.0), 40.0);
}

TEST_F(Plane_info_commands, EveryHatchFamilyHasItsDialog) {
    C_tslist<C_geometric> boundary;
    boundary.append(new CLINE(C_point(0, 0), C_point(10, 0)));
    boundary.append(new CLINE(C_point(10, 0), C_point(10, 10)));
    boundary.append(new CLINE(C_point(10, 10), C_point(0, 0)));
    C_hatch_params first;
    first.distance = 2.0;
    auto* hatch = new CHATCH(first, boundary, 0);
    boundary.clear();
    C_hatch_params second;
    second.angle = 0.0;
    second.distance = 3.0;
    hatch->appendFamily(second);
    add(hatch);
    std::vector<double> angles;
    std::function<void(QWidget*)> answerSecond = [&](QWidget* w) {
        auto* d = element_dialog(w);
        angles.push_back(d->value(1));
        d->line(2)->setText("5");
        d->setSpin(4, 12);
        ok(w);
    };
    info(hatch, [&](QWidget* w) {
        angles.push_back(element_dialog(w)->value(1));
        when_modal(answerSecond);   // the next family's dialog
        cancel(w);
    });
    EXPECT_EQ(angles, (std::vector<double>{45.0, 0.0}));
    const auto& families = hatch->families();
    EXPECT_DOUBLE_EQ(families[0].distance, 2.0);   // cancelled
    EXPECT_DOUBLE_EQ(families[1].distance, 5.0);
    EXPECT_EQ(families[1].layer, 12);
}

TEST_F(Plane_info_commands, CurveValuesTakeTheElementScaleAndGiveWayToTheCommandBefore) {
    auto* line = static_cast<CLINE*>(add(new CLINE(C_point(40, 40), C_point(10, 0))));   // start, end
    line->setScale(2.0);
    start(0);
    C_asm* before = h.command();
    EXPECT_EQ(start(71), 0);
    EXPECT_EQ(h.suspended(), before);
    EXPECT_EQ(h.lastPrompt(), 291);
    QString shownLength;
    when_modal([&](QWidget* w) {
        auto* d = element_dialog(w);
        shownLength = d->line(6)->text();
        d->line(6)->setText("50");
        ok(w);
    });
    h.point(25, 20);
    EXPECT_EQ(shownLength, "100.00");   // 50 times the element scale
    EXPECT_DOUBLE_EQ(settings.scale(), 2.0);
    const auto* s = static_cast<const C_segment*>(line->getDataPoi());
    EXPECT_TRUE(near(s->end, C_point(10, 0)));
    EXPECT_TRUE(near(s->start, C_point(25, 20), 1e-9));
    EXPECT_EQ(h.command(), before);
}

TEST_F(Plane_info_commands, HatchValuesChangeThePickedHatchOnly) {
    C_tslist<C_geometric> boundary;
    boundary.append(new CLINE(C_point(0, 0), C_point(10, 0)));
    boundary.append(new CLINE(C_point(10, 0), C_point(10, 10)));
    boundary.append(new CLINE(C_point(10, 10), C_point(0, 0)));
    C_hatch_params family;
    family.distance = 2.0;
    auto* hatch = new CHATCH(family, boundary, 0);
    boundary.clear();
    add(hatch);
    add(new CLINE(C_point(50, 0), C_point(60, 0)));
    EXPECT_EQ(start(93), 0);
    EXPECT_EQ(h.lastPrompt(), 460);
    h.point(55, 0);   // a line is no hatch
    EXPECT_EQ(h.step(), 0);
    ASSERT_NE(h.command(), nullptr);
    when_modal([](QWidget* w) {
        element_dialog(w)->line(2)->setText("5");
        ok(w);
    });
    h.point(7, 3);
    EXPECT_DOUBLE_EQ(hatch->families()[0].distance, 5.0);
}

TEST_F(Plane_info_commands, NothingPickedOrAKindWithoutDialogAnswersOne) {
    C_asm_data data;
    data.pushPoint(C_point(0, 0));
    A_element_info action;
    EXPECT_EQ(action.DoIt(&data, C_point(0, 0), 1001), 1);
    auto* group = square_group(0, 0, 5);
    data.appendElement(group);
    EXPECT_EQ(action.DoIt(&data, C_point(0, 0), 1001), 1);
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes().back(), 296);
}

} // namespace
