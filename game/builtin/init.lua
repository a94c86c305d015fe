-- The mod loader, run by both programs at start-up from the game directory.
-- Runs every mods/<mod>/init.lua in sorted order, gives each the one registration call
--   quillonmarsh.define_node("<mod>:<word>", "#RRGGBB")
-- checks what it registers, and writes the node list "tmp/nodelist", one "name #RRGGBB" line per
-- node in registration order (the programs give the n-th line id n). A bad registration stops the
-- loader with a message on standard error and leaves the previous node list as it was.

local NODELIST = "tmp/nodelist"
local MODS_DIR = "mods"
local MAX_NODES = 999 -- the programs' registry holds 1000 nodes, id 0 being the unknown node
local MAX_NAME = 99   -- the programs read names of at most 99 bytes

local function fail(message)
  io.stderr:write("mod loader: ", message, "\n")
  os.exit(1)
end

local function list_mods()
  local mods = {}
  local listing = io.popen('ls -1 "' .. MODS_DIR .. '" 2>/dev/null')
  for entry in listing:lines() do
    local file = io.open(MODS_DIR .. "/" .. entry .. "/init.lua", "r")
    if file then
      file:close()
      mods[#mods + 1] = entry
    end
  end
  listing:close()
  table.sort(mods)
  return mods
end

local nodes, taken = {}, {}
local current_mod

local function check_node(name, colour)
  local where = "mod " .. current_mod .. ", node " .. tostring(name)
  if type(name) ~= "string" or #name < 1 or #name > MAX_NAME then
    fail(where .. ": a name is 1 to " .. MAX_NAME .. " bytes")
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

for _, mod in ipairs(list_mods()) do
  current_mod = mod
  local chunk, err = loadfile(MODS_DIR .. "/" .. mod .. "/init.lua")
  if not chunk then
    fail("mod " .. mod .. ": " .. err)
  end
  local ok, run_err = pcall(chunk)
  if not ok then
    fail("mod " .. mod .. ": " .. tostring(run_err))
  end
end

-- A fresh name beside the list: renaming a name onto itself succeeds exactly when something, even
-- a dangling symlink, is already there, and writing through a planted link must never happen.
local function fresh_temp_name()
  for _ = 1, 100 do
    local name = NODELIST .. "." .. string.format("%08x", math.random(0, 0x7fffffff)) .. ".tmp"
    if not os.rename(name, name) then
      return name
    end
  end
  fail("cannot find a free temporary name beside " .. NODELIST)
end

-- Written beside the list and renamed over it, so no program ever reads a half-written list.
local temp = fresh_temp_name()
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
