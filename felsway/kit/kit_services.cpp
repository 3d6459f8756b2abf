// felsway/kit/kit_services.cpp - the kit's start and stop, its module map and the default host services.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/kit_services.h"

#include "kit/kit_file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "kit/kit_database.h"
#include "kit/kit_files.h"

namespace kit {

namespace {

struct KitState {
  bool started = false;
  SystemServices* system = nullptr;
  HostAppServices* host = nullptr;
  std::map<std::string, std::shared_ptr<Module> (*)()> staticModules;
  std::map<std::string, std::weak_ptr<Module>> loaded;
  int refusal = 0;
};

KitState& state() {
  static KitState s;
  return s;
}

}  // namespace

std::shared_ptr<Module> modeler_geometry_module() { return std::make_shared<Module>("ModelerGeometry"); }
std::shared_ptr<Module> recompute_dim_block_module() { return std::make_shared<Module>("RecomputeDimBlock"); }

Result<std::string> SystemServices::readFileContent(const std::string& path) {
  // Only a regular file, no more than its size: a FIFO or a device is refused at once.
  return read_regular(path);
}

Result<std::unique_ptr<Database>> HostAppServices::readFile(const std::string& path, const ReadOptions& options) {
  return read_file(path, options);
}

std::unique_ptr<Database> HostAppServices::createDatabase(bool defaults) { return Database::create(defaults); }

void register_static_modules(const StaticModuleEntry* map) {
  for (const StaticModuleEntry* e = map; e && e->name; ++e) state().staticModules[e->name] = e->create;
}

Status start(SystemServices* system, HostAppServices* host) {
  KitState& s = state();
  if (s.refusal != 0)
    return status(ErrorCode::StartRefused, "the kit refused to start (error " + std::to_string(s.refusal) + ")");
  if (s.started) return status_ok();
  if (!system || !host) return status(ErrorCode::StartRefused, "no services given");
  s.system = system;
  s.host = host;
  s.started = true;
  return status_ok();
}

void stop() {
  KitState& s = state();
  s.started = false;
  s.system = nullptr;
  s.host = nullptr;
  s.loaded.clear();
}

bool is_started() { return state().started; }
HostAppServices* host_services() { return state().host; }
SystemServices* system_services() { return state().system; }

Result<std::shared_ptr<Module>> load_module(const std::string& name, bool) {
  KitState& s = state();
  if (!s.started) return Error{ErrorCode::NotStarted, "module " + name};
  if (auto held = s.loaded[name].lock()) return held;
  auto it = s.staticModules.find(name);
  if (it == s.staticModules.end() || !it->second) return Error{ErrorCode::ModuleNotFound, name};
  std::shared_ptr<Module> m = it->second();
  s.loaded[name] = m;
  return m;
}

void set_start_refusal(int errorNumber) { state().refusal = errorNumber; }
int start_refusal() { return state().refusal; }

}  // namespace kit
