-- Login database: the list of known account books, program-wide settings
-- and remembered window places. Shared by every account book of one
-- installation.

CREATE TABLE DATAPATH (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    CoName TEXT,
    Path TEXT,
    CreateDate TEXT,
    IsDefault INTEGER DEFAULT 0
);

CREATE TABLE SysConfig (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name VARCHAR(200) NULL,
    Content VARCHAR(200) NULL,
    Remark VARCHAR(200) NULL
);

-- One row per window key, so the caption is the key.
-- Top and Left are quoted because LEFT is an SQL keyword.
CREATE TABLE SAVEFORM (
    Caption TEXT NOT NULL PRIMARY KEY,
    "Top" INTEGER,
    "Left" INTEGER,
    "Width" INTEGER,
    "Height" INTEGER,
    State TEXT
);
