// geometry/dash_layout.h - C_dash_layout, how a fixed dash pattern is laid over a length.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

struct T_dotted_pattern {};
struct T_dashed_pattern {};
struct T_dash_dot_pattern {};
struct T_dash_dot_dot_pattern {};
inline constexpr T_dotted_pattern dotted_pattern{};
inline constexpr T_dashed_pattern dashed_pattern{};
inline constexpr T_dash_dot_pattern dash_dot_pattern{};
inline constexpr T_dash_dot_dot_pattern dash_dot_dot_pattern{};

/// Pattern periods fitted to a length (at least a minimum count) and each piece's share of
/// the length. With a count of 0 the whole length is one dash. The count comes from
/// |length| and is capped at `max_count`, so a device laying the pieces has bounded work;
/// NaN lengths count as 0, a zero dotted unit gives a single dash.
class C_dash_layout {
public:
    static constexpr std::uint32_t max_count = 1u << 24;

    std::uint32_t count = 0;
    double gapFraction = 0.0;
    double dashFraction = 1.0;
    double halfDash = 0.5;
    double dotFraction = 0.0;   ///< dash-dot kinds only

    /// Dash 0.3·unit, gap 2·unit.
    C_dash_layout(T_dotted_pattern, double length, std::uint32_t minCount, double unit);
    /// Dash 4, gap 3.
    C_dash_layout(T_dashed_pattern, double length, std::uint32_t minCount);
    /// Dash 6, two gaps 1.5, one dot 0.2.
    C_dash_layout(T_dash_dot_pattern, double length, std::uint32_t minCount);
    /// Dash 6, three gaps 1.5, two dots 0.2.
    C_dash_layout(T_dash_dot_dot_pattern, double length, std::uint32_t minCount);

private:
    void layOut(double length, std::uint32_t minCount, double dash, double gap, double dot,
                double period);
};
