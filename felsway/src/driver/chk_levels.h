// felsway/src/driver/chk_levels.h - chk: the IGES application level each entity type needs, level names.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Level bits the entity at that table index needs (0 for a bad index).
int chk001(int entityIndex);
/// Level bits of type and form; 0 when the type needs none.
int chk002(int type, int form);
/// Four-character level name of a flag word, in a module-wide buffer.
const char* chk010(int flagWord);
