-- Neovim's own client of the protocol (0.7, headless) on a file with
-- mistakes: the diagnostics it shows, a hover text, the completion list in
-- a tissue block, two quick fixes applied and the buffer formatted, then
-- compared with the expected text.  Ends Neovim with status 0 when all
-- holds, 1 with the reason on standard error otherwise.
local server = os.getenv("LUMENLS")
local file = os.getenv("MISTAKES")
local expected_file = os.getenv("EXPECTED")
local timeout = 10000

local function fail(message)
  io.stderr:write("neovim test: " .. message .. "\n")
  vim.cmd("cquit 1")
end

local function check(condition, message)
  if not condition then fail(message) end
end

local function test()
  vim.cmd("edit " .. vim.fn.fnameescape(file))
  local buffer = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({
    name = "lumenls",
    cmd = { server },
    root_dir = vim.fn.fnamemodify(file, ":h"),
    flags = { debounce_text_changes = 0 },
  })
  check(client_id ~= nil, "the server did not start")
  vim.lsp.buf_attach_client(buffer, client_id)

  -- The diagnostics, as Neovim holds them (lines from 0).
  local function codes()
    local found = {}
    for _, d in ipairs(vim.diagnostic.get(buffer)) do
      table.insert(found, string.format("%d:%d %s", d.lnum, d.col, d.code or "?"))
    end
    table.sort(found)
    return table.concat(found, ", ")
  end
  check(vim.wait(timeout, function() return #vim.diagnostic.get(buffer) > 0 end), "no diagnostics shown")
  check(codes() == "0:0 validation-skipped, 2:5 unit-after-number, 9:9 unknown-word",
        "diagnostics: " .. codes())

  local function request(method, params)
    local answers = vim.lsp.buf_request_sync(buffer, method, params, timeout)
    check(answers ~= nil and answers[client_id] ~= nil, method .. ": no answer")
    local answer = answers[client_id]
    check(answer.err == nil, method .. ": " .. vim.inspect(answer.err))
    return answer.result
  end
  local function at(line, character)
    return { textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = line, character = character } }
  end

  -- The completion list inside the tissue block: its properties and `}`.
  local items = request("textDocument/completion", at(5, 8))
  local labels = {}
  for _, item in ipairs(items.items or items) do table.insert(labels, item.label) end
  check(table.concat(labels, " ") == "mus mua g n }", "completion in the tissue block: " .. table.concat(labels, " "))

  -- A quick fix at a line: the action offered there, applied.
  local function fix_at(line, title)
    local before = codes()
    local actions = request("textDocument/codeAction", {
      textDocument = { uri = vim.uri_from_bufnr(buffer) },
      range = { start = { line = line, character = 0 }, ["end"] = { line = line, character = 20 } },
      context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buffer, line) },
    })
    local chosen = nil
    for _, a in ipairs(actions) do
      if a.kind == "quickfix" then chosen = a end
    end
    check(chosen ~= nil and chosen.title == title, "quick fix on line " .. line .. ": " .. vim.inspect(actions))
    vim.lsp.util.apply_workspace_edit(chosen.edit, "utf-16")
    check(vim.wait(timeout, function() return codes() ~= before end), "no new diagnostics after the fix")
  end
  fix_at(9, "Write `mirror` for `mirorr`")
  fix_at(2, "Write `100` for `100MHz`")
  check(codes() == "", "diagnostics after the fixes: " .. codes())

  -- Hover on `mus`: what it means and the value the file gives.
  local hover = request("textDocument/hover", at(5, 9))
  local text = hover.contents.value or ""
  check(text:find("mus", 1, true) and text:find("`mus` = 10", 1, true), "hover on mus: " .. text)

  vim.lsp.buf.formatting_sync(nil, timeout)
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  local expected = vim.fn.readfile(expected_file)
  check(vim.deep_equal(lines, expected), "the formatted buffer:\n" .. table.concat(lines, "\n"))

  vim.lsp.stop_client(client_id)
  vim.cmd("qall!")
end

local ok, message = pcall(test)
if not ok then fail(tostring(message)) end
