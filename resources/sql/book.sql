-- Account book template. Every business table of one company lives here.
-- References between tables are kept by the program itself: no foreign keys,
-- no cascades and no triggers.
-- Money columns are MONEY (REAL in a book file, exact NUMERIC on a server; read
-- back through round4), quantities REAL and nullable, flags INTEGER 1/0, dates
-- ISO text "yyyy-MM-dd HH:mm:ss". The types are this file's own words, which
-- each database engine spells in its own way when the book is made.

-- Basic data ---------------------------------------------------------------

CREATE TABLE PRODUCT (
    ID TEXT NOT NULL PRIMARY KEY,
    NewID TEXT,
    OldID TEXT,
    Name TEXT,
    SName TEXT,
    SortView TEXT,
    Unit TEXT,
    Spec TEXT,
    Color TEXT,
    Price MONEY DEFAULT 0,
    MPrice MONEY DEFAULT 0,
    Trademark TEXT,
    Factory TEXT,
    Image BLOB,
    Remark TEXT,
    MinAmount REAL,
    Operator TEXT,
    IsDel INTEGER DEFAULT 0,
    IsSelect INTEGER DEFAULT 0
);

-- One variant per product, spec and colour actually used.
CREATE TABLE NEWPRODUCT (
    ID TEXT NOT NULL PRIMARY KEY,
    ProductID TEXT,
    DSpec TEXT,
    DColor TEXT
);

-- The product and stock lists sort by product number: without an index SQLite sorts every row first.
CREATE INDEX IX_PRODUCT_NewID ON PRODUCT (NewID);
CREATE INDEX IX_NEWPRODUCT_ProductID ON NEWPRODUCT (ProductID);
CREATE INDEX IX_NEWPRODUCT_Variant ON NEWPRODUCT (ProductID, DSpec, DColor);

-- Category keys are assigned by the program, not by the database.
CREATE TABLE PRODSORT (
    ID INTEGER PRIMARY KEY,
    PID INTEGER,
    Caption TEXT,
    SortOrder INTEGER
);

CREATE INDEX IX_PRODSORT_PID ON PRODSORT (PID);

CREATE TABLE PRODRECORD (
    ProdSortID INTEGER,
    ProductID TEXT
);

CREATE INDEX IX_PRODRECORD_ProdSortID ON PRODRECORD (ProdSortID);
CREATE INDEX IX_PRODRECORD_ProductID ON PRODRECORD (ProductID);

CREATE TABLE CLIENT (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Sex TEXT,
    Mobile TEXT,
    Tel TEXT,
    Fax TEXT,
    QQ TEXT,
    WoNumber TEXT,
    Email TEXT,
    Web TEXT,
    Post TEXT,
    Address TEXT,
    Comp TEXT,
    RegisterDate TEXT,
    Remark TEXT,
    IsDefault INTEGER DEFAULT 0,
    IsSelect INTEGER DEFAULT 0,
    IsDel INTEGER DEFAULT 0
);

CREATE TABLE PROVIDE (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    PName TEXT,
    PMName TEXT,
    PMob TEXT,
    PTel TEXT,
    PFax TEXT,
    PQQ TEXT,
    PEmail TEXT,
    PWeb TEXT,
    PPost TEXT,
    PAddress TEXT,
    PRemark TEXT,
    IsDefault INTEGER DEFAULT 0,
    IsSelete INTEGER DEFAULT 0,
    IsSelect INTEGER DEFAULT 0,
    IsDel INTEGER DEFAULT 0
);

CREATE TABLE EMPLOYEE (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Department TEXT,
    Duty TEXT,
    Tel TEXT,
    Address TEXT,
    Remark TEXT,
    IsDefault INTEGER DEFAULT 0,
    IsSelect INTEGER DEFAULT 0,
    HideFlag INTEGER DEFAULT 0,
    IsDel INTEGER DEFAULT 0
);

CREATE TABLE DEPOT (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Man TEXT,
    Tel TEXT,
    Address TEXT,
    Remark TEXT,
    IsDefault INTEGER DEFAULT 0,
    IsSelect INTEGER DEFAULT 0,
    IsDel INTEGER DEFAULT 0
);

CREATE TABLE DICT (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SortName TEXT,
    SortSmName TEXT,
    Content TEXT,
    Taxis INTEGER
);

CREATE INDEX IX_DICT_List ON DICT (SortName, SortSmName);

-- Bills ----------------------------------------------------------------------

-- Purchase bills and purchase returns share one layout.
CREATE TABLE STOCK (
    ID TEXT NOT NULL PRIMARY KEY,
    StockDate TEXT,
    DepotID INTEGER,
    ProvideID INTEGER,
    EmployeeID INTEGER,
    Due MONEY DEFAULT 0,
    Payment MONEY DEFAULT 0,
    Operator TEXT,
    StockBillID TEXT,
    Remark TEXT,
    IsSelect INTEGER DEFAULT 0,
    IsCheck INTEGER DEFAULT 0,
    CheckOperator VARCHAR(80),
    CheckDate TEXT
);

CREATE INDEX IX_STOCK_StockDate ON STOCK (StockDate);

CREATE TABLE STOCKBACK (
    ID TEXT NOT NULL PRIMARY KEY,
    StockDate TEXT,
    DepotID INTEGER,
    ProvideID INTEGER,
    EmployeeID INTEGER,
    Due MONEY DEFAULT 0,
    Payment MONEY DEFAULT 0,
    Operator TEXT,
    StockBillID TEXT,
    Remark TEXT,
    IsSelect INTEGER DEFAULT 0,
    IsCheck INTEGER DEFAULT 0,
    CheckOperator VARCHAR(80),
    CheckDate TEXT
);

CREATE INDEX IX_STOCKBACK_StockDate ON STOCKBACK (StockDate);

-- Sale bills and customer returns share one layout.
CREATE TABLE SALE (
    ID TEXT NOT NULL PRIMARY KEY,
    SaleDate TEXT,
    DepotID INTEGER,
    ClientID INTEGER,
    EmployeeID INTEGER,
    Due MONEY DEFAULT 0,
    Payment MONEY DEFAULT 0,
    Operator TEXT,
    SaleBillID TEXT,
    Remark TEXT,
    IsSelect INTEGER DEFAULT 0,
    IsCheck INTEGER DEFAULT 0,
    CheckOperator VARCHAR(80),
    CheckDate TEXT
);

CREATE INDEX IX_SALE_SaleDate ON SALE (SaleDate);

CREATE TABLE SALEBACK (
    ID TEXT NOT NULL PRIMARY KEY,
    SaleDate TEXT,
    DepotID INTEGER,
    ClientID INTEGER,
    EmployeeID INTEGER,
    Due MONEY DEFAULT 0,
    Payment MONEY DEFAULT 0,
    Operator TEXT,
    SaleBillID TEXT,
    Remark TEXT,
    IsSelect INTEGER DEFAULT 0,
    IsCheck INTEGER DEFAULT 0,
    CheckOperator VARCHAR(80),
    CheckDate TEXT
);

CREATE INDEX IX_SALEBACK_SaleDate ON SALEBACK (SaleDate);

-- Bill lines: one table per bill kind, differing only in the bill reference.
CREATE TABLE STOCKPROD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    TotalPrice MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_STOCKPROD_StockID ON STOCKPROD (StockID);
CREATE INDEX IX_STOCKPROD_NewProductID ON STOCKPROD (NewProductID);

CREATE TABLE STOCKPRODBACK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    StockBackID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    TotalPrice MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_STOCKPRODBACK_StockBackID ON STOCKPRODBACK (StockBackID);
CREATE INDEX IX_STOCKPRODBACK_NewProductID ON STOCKPRODBACK (NewProductID);

CREATE TABLE SALEPROD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    TotalPrice MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_SALEPROD_SaleID ON SALEPROD (SaleID);
CREATE INDEX IX_SALEPROD_NewProductID ON SALEPROD (NewProductID);

CREATE TABLE SALEPRODBACK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleBackID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    TotalPrice MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_SALEPRODBACK_SaleBackID ON SALEPRODBACK (SaleBackID);
CREATE INDEX IX_SALEPRODBACK_NewProductID ON SALEPRODBACK (NewProductID);

-- Working lines of bills open in a bill window, keyed by bill number.
CREATE TABLE PRODVIEW (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    TotalPrice MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_PRODVIEW_SID ON PRODVIEW (SID);
CREATE INDEX IX_PRODVIEW_NewProductID ON PRODVIEW (NewProductID);

-- Scratch lines of the line-entry dialogs and the transfer window.
CREATE TABLE PRODTEMP (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    NewID TEXT,
    ProductID TEXT,
    NewProductID TEXT,
    Spec TEXT,
    Color TEXT,
    Price MONEY DEFAULT 0,
    Amount REAL,
    TotalPrice MONEY DEFAULT 0
);

CREATE INDEX IX_PRODTEMP_NewProductID ON PRODTEMP (NewProductID);

-- Stock ----------------------------------------------------------------------

-- Stock on hand: at most one row per depot and variant, which posting relies on.
CREATE TABLE DEPOTPROD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepotID INTEGER,
    NewProductID TEXT,
    Amount REAL,
    TotalPrice MONEY DEFAULT 0,
    Cost MONEY DEFAULT 0
);

CREATE UNIQUE INDEX UX_DEPOTPROD_DepotVariant ON DEPOTPROD (DepotID, NewProductID);
CREATE INDEX IX_DEPOTPROD_NewProductID ON DEPOTPROD (NewProductID);

CREATE TABLE DEPOTCHECK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    NewProductID TEXT,
    DepotID INTEGER,
    CheckAmount REAL,
    Operator TEXT
);

CREATE INDEX IX_DEPOTCHECK_DepotVariant ON DEPOTCHECK (DepotID, NewProductID);
CREATE INDEX IX_DEPOTCHECK_NewProductID ON DEPOTCHECK (NewProductID);

CREATE TABLE SWITCHDEPOT (
    ID TEXT NOT NULL PRIMARY KEY,
    SwitchDate TEXT,
    DepotOutID INTEGER,
    DepotInID INTEGER,
    EmployeeID INTEGER,
    Operator TEXT,
    Remark TEXT
);

CREATE INDEX IX_SWITCHDEPOT_SwitchDate ON SWITCHDEPOT (SwitchDate);

CREATE TABLE SWITCHPROD (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SwitchID TEXT,
    NewProductID TEXT,
    Amount REAL,
    Price MONEY DEFAULT 0,
    Operator TEXT
);

CREATE INDEX IX_SWITCHPROD_SwitchID ON SWITCHPROD (SwitchID);
CREATE INDEX IX_SWITCHPROD_NewProductID ON SWITCHPROD (NewProductID);

-- Users, rights, log, configuration -------------------------------------------

CREATE TABLE SYSUSER (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Pword TEXT,
    Grade INTEGER DEFAULT 0,
    GradeName TEXT,
    IsHide INTEGER DEFAULT 0,
    RememberPassword INTEGER DEFAULT 0,
    Freq INTEGER DEFAULT 0
);

CREATE TABLE SYSLIMIT (
    OperatorID INTEGER,
    LimitDoc TEXT
);

CREATE UNIQUE INDEX UX_SYSLIMIT_OperatorID ON SYSLIMIT (OperatorID);

CREATE TABLE LIMITVIEW (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LimitTag INTEGER,
    LimitIndex INTEGER,
    LimitName TEXT,
    LimitSmName TEXT,
    LimitSSmName TEXT,
    AllTaxis INTEGER,
    IsLimit INTEGER DEFAULT 0
);

CREATE INDEX IX_LIMITVIEW_LimitTag ON LIMITVIEW (LimitTag);

CREATE TABLE XLOG (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Remark TEXT,
    Operator TEXT,
    WriteDate TEXT
);

CREATE INDEX IX_XLOG_WriteDate ON XLOG (WriteDate);

CREATE TABLE VIEWCFG (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TableName TEXT,
    OldFieldName TEXT,
    DisplayName TEXT,
    DefaultDisplayName TEXT,
    DisplayWidth INTEGER,
    DisplayFormat INTEGER,
    ValueType INTEGER,
    FFormat TEXT,
    FKind INTEGER,
    ViewTaxis INTEGER,
    OrderTaxis INTEGER,
    SeachTaxis INTEGER,
    IsDisplay INTEGER DEFAULT 0,
    IsHide INTEGER DEFAULT 0,
    IsHideDisplay INTEGER DEFAULT 0,
    IsSeach INTEGER DEFAULT 0,
    IsSeachView INTEGER DEFAULT 0,
    IsAgain INTEGER DEFAULT 0,
    IsAgainView INTEGER DEFAULT 0,
    IsOrder INTEGER DEFAULT 0,
    IsAsc INTEGER DEFAULT 0,
    IsFooter INTEGER DEFAULT 0,
    IsModify INTEGER DEFAULT 0
);

CREATE INDEX IX_VIEWCFG_TableName ON VIEWCFG (TableName);

CREATE TABLE VIEWNAME (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    NewName TEXT,
    DefaultName TEXT
);

CREATE TABLE DBVER (
    VerNumber VARCHAR(20) NOT NULL PRIMARY KEY
);
