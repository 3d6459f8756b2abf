// felsway/src/output/dpe_output.h - the output dispatcher's entries that the driver and the colour tables call.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entity writers are not part of this build yet: dpe100 answers failure, so an
// export ends with exit code 22.
#pragma once

struct IgsColorDefinition;
struct SectionRecord;

/// Writes every entity of the table into the section temporaries or the kit database; 0 on success.
int dpe100();
/// Writes an IGES colour definition entity; the entry's state becomes 'd'.
void dpe314(int entityIndex, const IgsColorDefinition& colour, SectionRecord& counts);
