// felsway/src/entity/ldv_services.cpp - the registration record of the services the entity model calls.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/ldv_services.h"

EntityModelServices entityModelServices;
