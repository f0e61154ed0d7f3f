#pragma once

// A small tree for the sweep coverage check's own test: of these view controllers, `Missed` is
// not swept in one mode, `Base` is a base swept through `Swept`, and `NeverShown` is listed as
// never shown; the check must name `Missed` alone.
class ViewController {};
class TableViewController : public ViewController {};
class Base : public ViewController {};
class Swept final : public Base {};
class Missed final
    : public TableViewController {};
class NeverShown final : public ViewController {};
class NoScreen {};
