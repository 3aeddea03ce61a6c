CREATE PROCEDURE PKZM_RP04_2 (
DTP DATE,
DTK DATE,
PJEDN INTEGER)
RETURNS (
WSK INTEGER,
NUMER INTEGER,
NR_OPER INTEGER,
STOPIEN VARCHAR(15),
NAZWISKO VARCHAR(40),
D32 VARCHAR(20),
D33 VARCHAR(20),
D34 VARCHAR(20),
D35 VARCHAR(20),
D36 VARCHAR(20),
D01 VARCHAR(20),
D02 VARCHAR(20),
D03 VARCHAR(20),
D04 VARCHAR(20),
D05 VARCHAR(20),
D06 VARCHAR(20),
D07 VARCHAR(20),
D08 VARCHAR(20),
D09 VARCHAR(20),
D10 VARCHAR(20),
D11 VARCHAR(20),
D12 VARCHAR(20),
D13 VARCHAR(20),
D14 VARCHAR(20),
D15 VARCHAR(20),
D16 VARCHAR(20),
D17 VARCHAR(20),
D18 VARCHAR(20),
D19 VARCHAR(20),
D20 VARCHAR(20),
D21 VARCHAR(20),
D22 VARCHAR(20),
D23 VARCHAR(20),
D24 VARCHAR(20),
D25 VARCHAR(20),
D26 VARCHAR(20),
D27 VARCHAR(20),
D28 VARCHAR(20),
D29 VARCHAR(20),
D30 VARCHAR(20),
D31 VARCHAR(20))
AS
DECLARE VARIABLE P_IJEDN INTEGER;
DECLARE VARIABLE P_NR_OPER INTEGER;
DECLARE VARIABLE P_WSK INTEGER;
DECLARE VARIABLE P_ETYKIETA VARCHAR(10);
DECLARE VARIABLE P_M BIGINT;
DECLARE VARIABLE P_D VARCHAR(20);
DECLARE VARIABLE A60 INTEGER;
DECLARE VARIABLE A100 INTEGER;
DECLARE VARIABLE AWODA INTEGER;
DECLARE VARIABLE A70 INTEGER;
DECLARE VARIABLE A150 INTEGER;
DECLARE VARIABLE C60 INTEGER;
DECLARE VARIABLE C100 INTEGER;
DECLARE VARIABLE CWODA INTEGER;
DECLARE VARIABLE C70 INTEGER;
DECLARE VARIABLE C150 INTEGER;
DECLARE VARIABLE B_JEST INTEGER;
DECLARE VARIABLE B_WSK INTEGER;
DECLARE VARIABLE B_IJEDN INTEGER;
DECLARE VARIABLE B_NR_OPER INTEGER;
DECLARE VARIABLE B_ETYKIETA VARCHAR(10);
DECLARE VARIABLE L0 BIGINT;
DECLARE VARIABLE L1 BIGINT;
DECLARE VARIABLE L2 BIGINT;
DECLARE VARIABLE L3 BIGINT;
DECLARE VARIABLE L4 BIGINT;
DECLARE VARIABLE L5 BIGINT;
DECLARE VARIABLE L6 BIGINT;
DECLARE VARIABLE L7 BIGINT;
DECLARE VARIABLE L8 BIGINT;
DECLARE VARIABLE L9 BIGINT;
DECLARE VARIABLE L10 BIGINT;
DECLARE VARIABLE G_IJEDN INTEGER;
DECLARE VARIABLE G_NR_OPER INTEGER;
DECLARE VARIABLE G_IDZDARZ INTEGER;
DECLARE VARIABLE G_POPRAWKA INTEGER;
DECLARE VARIABLE G_S5 INTEGER;
DECLARE VARIABLE G_IDSTAWKA INTEGER;
DECLARE VARIABLE G_RSTAWKA_DW NUMERIC(6,2);
DECLARE VARIABLE G_STAWKA_DW110 NUMERIC(6,2);
BEGIN
  /* One result line per line of cells, in the order of WSK, unit, person and label. Each
     source row carries a text and the set of columns it is written into, as bits of P_M
     (bit 0 the 1st day, bits 31 to 35 the columns 32 to 36).

     The period's plan rows with a unit (only those of PJEDN unless it is -1) are read once,
     grouped by unit, person, event type, correction, S5, food rate, resulting percentage and
     110 payout, into KZM_RP04G (a temporary table: its rows belong to this transaction
     alone). Each group keeps its days as bits of M, its count of rows N, its count of days ND,
     its water W (RWODA) and AW (the correction's water on a corrected day), and its days
     again as counters: L0 holds days 1 to 3, L1 days 4 to 6 and so on, each day a 21-bit
     counter (up to 2 097 151 rows of a unit on one day), so that summing the groups of a unit
     counts the unit's rows of each day. A group with two rows on one day (N <> ND) has its
     counters counted from its rows.

     A person's line (WSK 0) comes from the person's groups with an event type: each group
     writes what the day's cell shows (the event type with its correction) into its days, and
     its counts of days at 60 % and 100 %, water days and days with the 110 payout at 70 % and
     150 % add up in columns 32 to 36.

     The count lines of the units (WSK 1, NR_OPER 99999999) come from the groups summed per
     unit and kind of count. Each kind gives the cells it counts in:
       1  the event type's line: the day's count;
       2  its days at 60 % (32) and 100 % (33);  3  its water days (34);
       4  its days with the 110 payout at 70 % (35) and 150 % (36);
       5  the rate breakdown line ("020 60%" .. "030 100%") of food rate 020 or 030 and payout
          60 % or 100 %: the day's count;  6  its 60 % or 100 % total;  7  its water days;
       8  the D110 line: the day's count of the 110 payouts;  9  its 70 % and 150 % totals;
      10  the correction's line "Szkoda S" and its number: the day's count, any event type;
      11  correction 5: the day's count also in the line of the event type it names.
     Cells of the same line and day add up; a cell is written when its sum is above 0. The
     110 payout is read from STAWKA_DW110, copied from the event type by the plan procedures;
     RSTAWKA_DW110 is always written as 0 and would leave the 110 days out.

     The dog rations of each day make the line PSY, on the list of all units only. */

  /* The groups of an earlier call in this transaction go first. */
  DELETE FROM KZM_RP04G;
  INSERT INTO KZM_RP04G (IJEDN, NR_OPER, IDZDARZ, POPRAWKA, S5, IDSTAWKA, RSTAWKA_DW,
                         STAWKA_DW110, M, N, ND, W, AW,
                         L0, L1, L2, L3, L4, L5, L6, L7, L8, L9, L10)
  /* Three days of M to three 21-bit counters: the multiplication sets copies of the three
     bits 20 bits apart, the mask keeps bit 0 of the first, bit 1 of the second and bit 2 of
     the third. */
  SELECT G.IJEDN, G.NR_OPER, G.IDZDARZ, G.POPRAWKA, G.S5, G.IDSTAWKA, G.RSTAWKA_DW,
         G.STAWKA_DW110, G.M, G.N, G.ND, G.W, G.AW,
         BIN_AND(BIN_AND(BIN_SHR(G.M, 0), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 3), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 6), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 9), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 12), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 15), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 18), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 21), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 24), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 27), 7) * 1099512676353, 4398048608257),
         BIN_AND(BIN_AND(BIN_SHR(G.M, 30), 7) * 1099512676353, 4398048608257)
  FROM (SELECT D.IDJEDN AS IJEDN, D.NR_OPER, D.IDZDARZ, D.POPRAWKA, D.S5, D.IDSTAWKA,
               D.RSTAWKA_DW, D.STAWKA_DW110,
               SUM(DISTINCT BIN_SHL(CAST(1 AS BIGINT), EXTRACT(DAY FROM D.DATA) - 1)) AS M,
               COUNT(*) AS N, COUNT(DISTINCT D.DATA) AS ND, SUM(COALESCE(D.RWODA, 0)) AS W,
               SUM(IIF(COALESCE(D.POPRAWKA, 0) > 0, COALESCE(D.PWODA, 0),
                       COALESCE(D.RWODA, 0))) AS AW
        FROM KZM_DANE D
        WHERE D.DATA BETWEEN :DTP AND :DTK AND D.IDJEDN IS NOT NULL
          AND (:PJEDN = -1 OR D.IDJEDN = :PJEDN)
        GROUP BY 1, 2, 3, 4, 5, 6, 7, 8) G;

  /* A group with two rows on one day: its counters from its rows. */
  FOR SELECT G.IJEDN, G.NR_OPER, G.IDZDARZ, G.POPRAWKA, G.S5, G.IDSTAWKA, G.RSTAWKA_DW,
             G.STAWKA_DW110
      FROM KZM_RP04G G
      WHERE G.N <> G.ND
      INTO :G_IJEDN, :G_NR_OPER, :G_IDZDARZ, :G_POPRAWKA, :G_S5, :G_IDSTAWKA, :G_RSTAWKA_DW,
           :G_STAWKA_DW110
      AS CURSOR CG
  DO
  BEGIN
    SELECT SUM(IIF(R.C = 0, R.V, 0)), SUM(IIF(R.C = 1, R.V, 0)), SUM(IIF(R.C = 2, R.V, 0)),
           SUM(IIF(R.C = 3, R.V, 0)), SUM(IIF(R.C = 4, R.V, 0)), SUM(IIF(R.C = 5, R.V, 0)),
           SUM(IIF(R.C = 6, R.V, 0)), SUM(IIF(R.C = 7, R.V, 0)), SUM(IIF(R.C = 8, R.V, 0)),
           SUM(IIF(R.C = 9, R.V, 0)), SUM(IIF(R.C = 10, R.V, 0))
    FROM (SELECT (EXTRACT(DAY FROM D.DATA) - 1) / 3 AS C,
                 BIN_SHL(CAST(1 AS BIGINT), 21 * MOD(EXTRACT(DAY FROM D.DATA) - 1, 3)) AS V
          FROM KZM_DANE D
          WHERE D.NR_OPER IS NOT DISTINCT FROM :G_NR_OPER AND D.DATA BETWEEN :DTP AND :DTK
            AND D.IDJEDN = :G_IJEDN AND D.IDZDARZ IS NOT DISTINCT FROM :G_IDZDARZ
            AND D.POPRAWKA IS NOT DISTINCT FROM :G_POPRAWKA AND D.S5 IS NOT DISTINCT FROM :G_S5
            AND D.IDSTAWKA IS NOT DISTINCT FROM :G_IDSTAWKA
            AND D.RSTAWKA_DW IS NOT DISTINCT FROM :G_RSTAWKA_DW
            AND D.STAWKA_DW110 IS NOT DISTINCT FROM :G_STAWKA_DW110) R
    INTO :L0, :L1, :L2, :L3, :L4, :L5, :L6, :L7, :L8, :L9, :L10;
    UPDATE KZM_RP04G SET L0 = :L0, L1 = :L1, L2 = :L2, L3 = :L3, L4 = :L4, L5 = :L5, L6 = :L6,
                         L7 = :L7, L8 = :L8, L9 = :L9, L10 = :L10
    WHERE CURRENT OF CG;
  END

  B_JEST = 0;
  FOR WITH RECURSIVE X AS (SELECT 1 AS DZ FROM RDB$DATABASE UNION ALL
                           SELECT X.DZ + 1 FROM X WHERE X.DZ < 36)
      SELECT C.WSK, C.IJEDN, C.NR_OPER, C.KOLUMNA0, C.M, C.D,
             C.A60, C.A100, C.AWODA, C.A70, C.A150
      FROM (
        SELECT 0 AS WSK, G.IJEDN AS IJEDN, G.NR_OPER AS NR_OPER,
               CAST('' AS VARCHAR(10)) AS KOLUMNA0, G.M AS M,
               CAST(COALESCE(Z.SKROT, '') ||
                    IIF(COALESCE(G.POPRAWKA, 0) > 0,
                        '  S' || G.POPRAWKA ||
                        IIF(G.POPRAWKA = 5 AND COALESCE(G.S5, 0) <> 0,
                            '  ' || COALESCE(Z5.SKROT, ''), ''),
                        '') AS VARCHAR(20)) AS D,
               IIF(G.RSTAWKA_DW = 60, G.N, 0) AS A60, IIF(G.RSTAWKA_DW = 100, G.N, 0) AS A100,
               G.AW AS AWODA, IIF(G.STAWKA_DW110 = 70, G.N, 0) AS A70,
               IIF(G.STAWKA_DW110 = 150, G.N, 0) AS A150
        FROM KZM_RP04G G
        LEFT JOIN KZM_ZDARZ Z ON Z.ID = G.IDZDARZ
        LEFT JOIN KZM_ZDARZ Z5 ON Z5.ID = G.S5
        WHERE G.IDZDARZ > 0
        UNION ALL
        /* The count lines: each line's sums, then one row per cell above 0 (X.DZ its
           column). */
        SELECT 1, V.IJEDN, 99999999, V.ETYKIETA, BIN_SHL(CAST(1 AS BIGINT), V.DZ - 1),
               CAST(V.ILE AS VARCHAR(20)), 0, 0, 0, 0, 0
        FROM (
          SELECT L.IJEDN, L.ETYKIETA, X.DZ,
                 IIF(X.DZ > 31, DECODE(X.DZ, 32, L.T32, 33, L.T33, 34, L.T34, 35, L.T35, L.T36),
                     BIN_AND(BIN_SHR(DECODE((X.DZ - 1) / 3,
                                         0, L.L0, 1, L.L1, 2, L.L2, 3, L.L3, 4, L.L4, 5, L.L5,
                                         6, L.L6, 7, L.L7, 8, L.L8, 9, L.L9, L.L10),
                                     21 * MOD(X.DZ - 1, 3)), 2097151)) AS ILE
          FROM (
            SELECT G.IJEDN,
                   CAST(DECODE(K.K, 1, G.ZSKROT, 2, G.ZSKROT, 3, G.ZSKROT, 4, G.ZSKROT,
                               8, 'D110', 9, 'D110', 10, 'Szkoda S' || G.POPRAWKA,
                               11, G.Z5SKROT,
                               TRIM(IIF(G.IDSTAWKA = 20, '020', '030') ||
                                    IIF(G.RSTAWKA_DW = 60, ' 60%', ' 100%'))) AS VARCHAR(10))
                     AS ETYKIETA,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L0, 0)) AS L0,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L1, 0)) AS L1,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L2, 0)) AS L2,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L3, 0)) AS L3,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L4, 0)) AS L4,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L5, 0)) AS L5,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L6, 0)) AS L6,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L7, 0)) AS L7,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L8, 0)) AS L8,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L9, 0)) AS L9,
                   SUM(IIF(K.K IN (1, 5, 8, 10, 11), G.L10, 0)) AS L10,
                   SUM(IIF(K.K IN (2, 6) AND G.RSTAWKA_DW = 60, G.N, 0)) AS T32,
                   SUM(IIF(K.K IN (2, 6) AND G.RSTAWKA_DW = 100, G.N, 0)) AS T33,
                   SUM(IIF(K.K IN (3, 7), G.W, 0)) AS T34,
                   SUM(IIF(K.K IN (4, 9) AND G.STAWKA_DW110 = 70, G.N, 0)) AS T35,
                   SUM(IIF(K.K IN (4, 9) AND G.STAWKA_DW110 = 150, G.N, 0)) AS T36
            FROM (SELECT G0.IJEDN, G0.IDZDARZ, G0.IDSTAWKA, G0.RSTAWKA_DW, G0.STAWKA_DW110,
                         G0.POPRAWKA, G0.N, G0.W,
                         G0.L0, G0.L1, G0.L2, G0.L3, G0.L4, G0.L5, G0.L6, G0.L7, G0.L8, G0.L9,
                         G0.L10,
                         Z.SKROT AS ZSKROT, Z5.ID AS Z5ID, Z5.SKROT AS Z5SKROT, S.ID AS SID
                  FROM (SELECT G.IJEDN, G.IDZDARZ, G.IDSTAWKA, G.RSTAWKA_DW, G.STAWKA_DW110,
                               G.POPRAWKA, G.S5, SUM(G.N) AS N, SUM(G.W) AS W,
                               SUM(G.L0) AS L0, SUM(G.L1) AS L1, SUM(G.L2) AS L2,
                               SUM(G.L3) AS L3, SUM(G.L4) AS L4, SUM(G.L5) AS L5,
                               SUM(G.L6) AS L6, SUM(G.L7) AS L7, SUM(G.L8) AS L8,
                               SUM(G.L9) AS L9, SUM(G.L10) AS L10
                        FROM KZM_RP04G G
                        GROUP BY 1, 2, 3, 4, 5, 6, 7) G0
                  LEFT JOIN KZM_ZDARZ Z ON Z.ID = G0.IDZDARZ
                  LEFT JOIN KZM_ZDARZ Z5 ON Z5.ID = G0.S5
                  LEFT JOIN KZM_SZKODY_2 S ON S.ID = G0.POPRAWKA) G
            CROSS JOIN (SELECT X.DZ AS K FROM X WHERE X.DZ <= 11) K
            WHERE CASE K.K
                    WHEN 1 THEN G.IDZDARZ > 0
                    WHEN 2 THEN G.IDZDARZ > 0 AND G.RSTAWKA_DW IN (60, 100)
                    WHEN 3 THEN G.IDZDARZ > 0
                    WHEN 4 THEN G.IDZDARZ > 0 AND G.STAWKA_DW110 IN (70, 150)
                    WHEN 8 THEN G.IDZDARZ > 0 AND G.STAWKA_DW110 IN (70, 150)
                    WHEN 9 THEN G.IDZDARZ > 0 AND G.STAWKA_DW110 IN (70, 150)
                    WHEN 10 THEN G.SID IS NOT NULL
                    WHEN 11 THEN G.POPRAWKA = 5 AND G.Z5ID IS NOT NULL
                    ELSE G.IDZDARZ > 0 AND G.IDSTAWKA IN (20, 30) AND G.RSTAWKA_DW IN (60, 100)
                  END
            GROUP BY 1, 2) L
          CROSS JOIN X) V
        WHERE V.ILE > 0
        UNION ALL
        SELECT 1, 99999999, 99999999, CAST('PSY' AS VARCHAR(10)),
               BIN_SHL(CAST(1 AS BIGINT), EXTRACT(DAY FROM P.DATA) - 1),
               CAST(SUM(P.ILOSC) AS VARCHAR(20)), 0, 0, 0, 0, 0
        FROM KZM_PSY P
        WHERE :PJEDN = -1 AND P.DATA BETWEEN :DTP AND :DTK AND P.ILOSC > 0
        GROUP BY EXTRACT(DAY FROM P.DATA)
        UNION ALL
        /* The end: it finishes the last line and is not a line itself. */
        SELECT 9, NULL, NULL, CAST('' AS VARCHAR(10)), CAST(0 AS BIGINT),
               CAST('' AS VARCHAR(20)), 0, 0, 0, 0, 0
        FROM RDB$DATABASE) C
      ORDER BY C.WSK, C.IJEDN, C.NR_OPER, C.KOLUMNA0
      INTO :P_WSK, :P_IJEDN, :P_NR_OPER, :P_ETYKIETA, :P_M, :P_D,
           :A60, :A100, :AWODA, :A70, :A150
  DO
  BEGIN
    IF (B_JEST = 0 OR P_WSK IS DISTINCT FROM B_WSK OR P_IJEDN IS DISTINCT FROM B_IJEDN
        OR P_NR_OPER IS DISTINCT FROM B_NR_OPER OR P_ETYKIETA IS DISTINCT FROM B_ETYKIETA) THEN
    BEGIN
      IF (B_JEST = 1) THEN
      BEGIN
        IF (WSK = 0) THEN
        BEGIN
          IF (C60 > 0) THEN D32 = C60;
          IF (C100 > 0) THEN D33 = C100;
          IF (CWODA > 0) THEN D34 = CWODA;
          IF (C70 > 0) THEN D35 = C70;
          IF (C150 > 0) THEN D36 = C150;
        END
        SUSPEND;
      END
      IF (P_WSK = 9) THEN
        LEAVE;
      B_JEST = 1;
      B_WSK = P_WSK;
      B_IJEDN = P_IJEDN;
      B_NR_OPER = P_NR_OPER;
      B_ETYKIETA = P_ETYKIETA;
      WSK = P_WSK;
      NR_OPER = P_NR_OPER;
      NUMER = NULL;
      IF (P_IJEDN = 99999999) THEN
        NUMER = 99999999;
      ELSE
        SELECT J.NUMER FROM KZM_JEDNOSTKI J WHERE J.ID = :P_IJEDN INTO :NUMER;
      STOPIEN = '';
      NAZWISKO = P_ETYKIETA;
      IF (P_WSK = 0) THEN
      BEGIN
        NAZWISKO = '';
        SELECT COALESCE(K.NAZWISKO, ''), COALESCE(S.SKROT, '') FROM KZM_KART K
        LEFT JOIN KZM_STOPNIE S ON S.ID = K.IDSTOPIEN
        WHERE K.NR_OPER = :P_NR_OPER
        INTO :NAZWISKO, :STOPIEN;
      END
      C60 = 0;
      C100 = 0;
      CWODA = 0;
      C70 = 0;
      C150 = 0;
      D32 = '';
      D33 = '';
      D34 = '';
      D35 = '';
      D36 = '';
      D01 = '';
      D02 = '';
      D03 = '';
      D04 = '';
      D05 = '';
      D06 = '';
      D07 = '';
      D08 = '';
      D09 = '';
      D10 = '';
      D11 = '';
      D12 = '';
      D13 = '';
      D14 = '';
      D15 = '';
      D16 = '';
      D17 = '';
      D18 = '';
      D19 = '';
      D20 = '';
      D21 = '';
      D22 = '';
      D23 = '';
      D24 = '';
      D25 = '';
      D26 = '';
      D27 = '';
      D28 = '';
      D29 = '';
      D30 = '';
      D31 = '';
    END
    C60 = C60 + A60;
    C100 = C100 + A100;
    CWODA = CWODA + AWODA;
    C70 = C70 + A70;
    C150 = C150 + A150;
    IF (BIN_AND(P_M, 255) <> 0) THEN
    BEGIN
      IF (BIN_AND(P_M, 1) <> 0) THEN D01 = P_D;
      IF (BIN_AND(P_M, 2) <> 0) THEN D02 = P_D;
      IF (BIN_AND(P_M, 4) <> 0) THEN D03 = P_D;
      IF (BIN_AND(P_M, 8) <> 0) THEN D04 = P_D;
      IF (BIN_AND(P_M, 16) <> 0) THEN D05 = P_D;
      IF (BIN_AND(P_M, 32) <> 0) THEN D06 = P_D;
      IF (BIN_AND(P_M, 64) <> 0) THEN D07 = P_D;
      IF (BIN_AND(P_M, 128) <> 0) THEN D08 = P_D;
    END
    IF (BIN_AND(P_M, 65280) <> 0) THEN
    BEGIN
      IF (BIN_AND(P_M, 256) <> 0) THEN D09 = P_D;
      IF (BIN_AND(P_M, 512) <> 0) THEN D10 = P_D;
      IF (BIN_AND(P_M, 1024) <> 0) THEN D11 = P_D;
      IF (BIN_AND(P_M, 2048) <> 0) THEN D12 = P_D;
      IF (BIN_AND(P_M, 4096) <> 0) THEN D13 = P_D;
      IF (BIN_AND(P_M, 8192) <> 0) THEN D14 = P_D;
      IF (BIN_AND(P_M, 16384) <> 0) THEN D15 = P_D;
      IF (BIN_AND(P_M, 32768) <> 0) THEN D16 = P_D;
    END
    IF (BIN_AND(P_M, 16711680) <> 0) THEN
    BEGIN
      IF (BIN_AND(P_M, 65536) <> 0) THEN D17 = P_D;
      IF (BIN_AND(P_M, 131072) <> 0) THEN D18 = P_D;
      IF (BIN_AND(P_M, 262144) <> 0) THEN D19 = P_D;
      IF (BIN_AND(P_M, 524288) <> 0) THEN D20 = P_D;
      IF (BIN_AND(P_M, 1048576) <> 0) THEN D21 = P_D;
      IF (BIN_AND(P_M, 2097152) <> 0) THEN D22 = P_D;
      IF (BIN_AND(P_M, 4194304) <> 0) THEN D23 = P_D;
      IF (BIN_AND(P_M, 8388608) <> 0) THEN D24 = P_D;
    END
    IF (BIN_AND(P_M, 2130706432) <> 0) THEN
    BEGIN
      IF (BIN_AND(P_M, 16777216) <> 0) THEN D25 = P_D;
      IF (BIN_AND(P_M, 33554432) <> 0) THEN D26 = P_D;
      IF (BIN_AND(P_M, 67108864) <> 0) THEN D27 = P_D;
      IF (BIN_AND(P_M, 134217728) <> 0) THEN D28 = P_D;
      IF (BIN_AND(P_M, 268435456) <> 0) THEN D29 = P_D;
      IF (BIN_AND(P_M, 536870912) <> 0) THEN D30 = P_D;
      IF (BIN_AND(P_M, 1073741824) <> 0) THEN D31 = P_D;
    END
    IF (BIN_AND(P_M, 66571993088) <> 0) THEN
    BEGIN
      IF (BIN_AND(P_M, 2147483648) <> 0) THEN D32 = P_D;
      IF (BIN_AND(P_M, 4294967296) <> 0) THEN D33 = P_D;
      IF (BIN_AND(P_M, 8589934592) <> 0) THEN D34 = P_D;
      IF (BIN_AND(P_M, 17179869184) <> 0) THEN D35 = P_D;
      IF (BIN_AND(P_M, 34359738368) <> 0) THEN D36 = P_D;
    END
  END
End
