-- The mod loader, run by both programs at start-up from the game directory.
-- Runs every mods/<mod>/init.lua in sorted order, gives each the one registration call
--   quillonmarsh.define_node("<mod>:<word>", "#RRGGBB")
-- checks what it registers, and writes the node list "tmp/nodelist", one "name #RRGGBB" line per
-- node in registration order (the programs give the n-th line id n). A bad registration stops the
-- loader with a message on standard error and leaves the previous node list as it was. Ctrl-C
-- ends it with status 130 (128 + SIGINT), as a shell would, so that the program stops too.

local NODELIST = "tmp/nodelist"
local MODS_DIR = "mods"
local MAX_NODES = 999 -- the programs' registry holds 1000 nodes, id 0 being the unknown node
local MAX_NAME = 99   -- the programs read names of at most 99 bytes
local INTERRUPTED_STATUS = 130

local exit = os.exit
local temp -- the temporary node list while it exists

local function fail(message)
  io.stderr:write("mod loader: ", message, "\n")
  exit(1)
end

-- The interpreter turns Ctrl-C into this error, raised wherever the loader or a mod happens to be.
local function is_interrupt(err)
  return type(err) == "string" and err:match("interrupted!$") ~= nil
end

-- A mod's os.exit would end the loader without a word and without a list: it is refused instead.
local EXIT_CALLED = {}

local function process_id()
  local stat = io.open("/proc/self/stat", "r")
  local pid = stat and stat:read("n")
  if stat then
    stat:close()
  end
  if not pid then
    fail("cannot read this process's id from /proc/self/stat")
  end
  return math.tointeger(pid)
end

local PID = process_id()

-- Temporaries are "tmp/nodelist.<pid>.<8 hex digits>.tmp": the pid tells whose, the random part
-- keeps the name from being guessed in advance.
local function temp_owner(path)
  return math.tointeger(tonumber(path:match("^" .. NODELIST:gsub("%.", "%%.") .. "%.(%d+)%.%x+%.tmp$")))
end

local function running(pid)
  local stat = io.open("/proc/" .. pid .. "/stat", "r")
  if stat then
    stat:close()
  end
  return stat ~= nil
end

-- The mods, and the temporaries that loaders killed mid-run left, in one listing.
local function list_mods_and_temps()
  local mods, temps = {}, {}
  local listing = io.popen('ls -1d "' .. MODS_DIR .. '"/*/init.lua "' .. NODELIST .. '".*.tmp 2>/dev/null')
  for entry in listing:lines() do
    local mod = entry:match("^" .. MODS_DIR .. "/(.+)/init%.lua$")
    if mod then
      mods[#mods + 1] = mod
    elseif temp_owner(entry) then
      temps[#temps + 1] = entry
    end
  end
  listing:close()
  table.sort(mods)
  return mods, temps
end

-- Like the world's: a temporary whose writer no longer runs, or one of this pid's earlier life.
local function remove_stale(temps)
  for _, path in ipairs(temps) do
    local owner = temp_owner(path)
    if owner == PID or not running(owner) then
      os.remove(path)
    end
  end
end

local nodes, taken = {}, {}
local current_mod

local function check_node(name, colour)
  local where = "mod " .. current_mod .. ", node " .. tostring(name)
  if type(name) ~= "string" then
    fail(where .. ": a name is a string, not a " .. type(name))
  end
  if #name < 1 or #name > MAX_NAME then
    fail(where .. ": a name is 1 to " .. MAX_NAME .. " bytes, not " .. #name)
  end
  if name:find("[ \n]") then
    fail(where .. ": a name holds no space or newline")
  end
  local mod = name:match("^([^:]+):[%w_]+$")
  if mod ~= current_mod then
    fail(where .. ': a name reads "' .. current_mod .. ':<word>", the word of letters, digits and _')
  end
  if type(colour) ~= "string" or not colour:match("^#%x%x%x%x%x%x$") then
    fail(where .. ': the colour "' .. tostring(colour) .. '" is not of the form "#RRGGBB"')
  end
  if taken[name] then
    fail(where .. ": already registered by mod " .. taken[name])
  end
  if #nodes >= MAX_NODES then
    fail(where .. ": no more than " .. MAX_NODES .. " nodes can be registered")
  end
end

quillonmarsh = {}

function quillonmarsh.define_node(name, colour)
  check_node(name, colour)
  taken[name] = current_mod
  nodes[#nodes + 1] = name .. " " .. colour:upper()
end

local function run_mods(mods)
  os.exit = function(code)
    error({[EXIT_CALLED] = code == nil and "" or tostring(code)}, 2)
  end
  for _, mod in ipairs(mods) do
    current_mod = mod
    local chunk, err = loadfile(MODS_DIR .. "/" .. mod .. "/init.lua")
    if not chunk then
      fail("mod " .. mod .. ": " .. err)
    end
    local ok, run_err = pcall(chunk)
    if not ok then
      if is_interrupt(run_err) then
        error(run_err, 0)
      elseif type(run_err) == "table" and run_err[EXIT_CALLED] then
        fail("mod " .. mod .. ": calls os.exit(" .. run_err[EXIT_CALLED] ..
          "), which would end the loader; the node list is left as it was")
      end
      fail("mod " .. mod .. ": " .. tostring(run_err))
    end
  end
  os.exit = exit
end

-- A fresh name beside the list: renaming a name onto itself succeeds exactly when something, even
-- a dangling symlink, is already there, and writing through a planted link must never happen.
local function fresh_temp_name()
  for _ = 1, 100 do
    local name = NODELIST .. "." .. PID .. "." .. string.format("%08x", math.random(0, 0x7fffffff)) .. ".tmp"
    if not os.rename(name, name) then
      return name
    end
  end
  fail("cannot find a free temporary name beside " .. NODELIST)
end

-- Written beside the list and renamed over it, so no program ever reads a half-written list.
local function write_list()
  temp = fresh_temp_name()
  local out, open_err = io.open(temp, "w")
  if not out then
    fail("cannot write " .. temp .. ": " .. open_err)
  end
  local ok, write_err = out:write(table.concat(nodes, "\n"), #nodes > 0 and "\n" or "")
  local closed, close_err = out:close()
  if not ok or not closed then
    os.remove(temp)
    fail("cannot write " .. temp .. ": " .. tostring(write_err or close_err))
  end
  local renamed, rename_err = os.rename(temp, NODELIST)
  if not renamed then
    os.remove(temp)
    fail("cannot replace " .. NODELIST .. ": " .. rename_err)
  end
  temp = nil
end

local function load()
  local mods, temps = list_mods_and_temps()
  remove_stale(temps)
  run_mods(mods)
  write_list()
end

local ok, err = xpcall(load, function(e) return e end)
if not ok then
  if temp then
    os.remove(temp)
  end
  if is_interrupt(err) then
    io.stderr:write("mod loader: interrupted\n")
    exit(INTERRUPTED_STATUS)
  end
  fail(tostring(err))
end
